#pragma once

#include <string>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Scene;

// A scene load or unload in progress; done on a later frame.
class SceneOperation : public AsyncOperation {
public:
    explicit SceneOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    const std::string& sceneName() const { return sceneName_; }
    // The loaded scene, once done (null for unloads and failed loads).
    Scene* scene() const { return scene_; }
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    void complete(Scene* scene, bool failed) {
        scene_ = scene;
        failed_ = failed;
        markDone();
    }
    std::string sceneName_;
    Scene* scene_ = nullptr;
    bool failed_ = false;
};

}  // namespace engine
