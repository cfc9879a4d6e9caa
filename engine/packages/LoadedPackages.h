#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FramePump.h"

namespace engine {

class ContentPackage;
class Engine;

// The content packages loaded in one engine, one per name, and the frame pump that
// finishes package and asset requests on the frame after they were made.
class LoadedPackages : public FramePump {
public:
    explicit LoadedPackages(Engine& engine);
    LoadedPackages(const LoadedPackages&) = delete;
    LoadedPackages& operator=(const LoadedPackages&) = delete;
    ~LoadedPackages() override;

    static LoadedPackages& of(Engine& engine);

    std::shared_ptr<ContentPackage> find(const std::string& name) const;
    std::vector<std::shared_ptr<ContentPackage>> all() const;
    // The loaded package that holds a scene of that name.
    std::shared_ptr<ContentPackage> findWithScene(const std::string& sceneName) const;

    void add(std::shared_ptr<ContentPackage> package);
    void remove(const ContentPackage& package);

    // Runs the work at the start of the next frame.
    void later(std::function<void()> work);

    void collect() override;
    void wait(std::chrono::nanoseconds) override {}

private:
    Engine& engine_;
    std::vector<std::shared_ptr<ContentPackage>> packages_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
