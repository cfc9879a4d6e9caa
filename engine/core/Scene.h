#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// A loaded scene: a named set of root objects. Scenes are created by the scene manager.
class Scene {
public:
    Scene(Engine& engine, std::string name, std::uint64_t handle) : engine_(&engine), name_(std::move(name)), handle_(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::uint64_t handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    bool isRoot() const { return root_; }
    std::vector<GameObject*> rootObjects() const;

private:
    friend class SceneManager;
    Engine* engine_;
    std::string name_;
    std::uint64_t handle_;
    bool loaded_ = false;
    bool root_ = false;
};

}  // namespace engine
