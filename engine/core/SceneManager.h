#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneOperation.h"

namespace engine {

class Engine;
class GameObject;

enum class LoadSceneMode { Single, Additive };

// Scenes by name. A scene's content comes from its builder, which creates the objects,
// sets their fields and binds their events exactly as a scene file would; objects are
// awoken only once the whole scene is built. Loads and unloads complete on a later frame.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerBuilder(const std::string& name, Builder builder);
    bool hasBuilder(const std::string& name) const;
    // Forgets a builder (a content package's scene when the package is unloaded).
    bool removeBuilder(const std::string& name);

    // Builds the scene at once and keeps it loaded for the run (never unloaded).
    Scene* loadRoot(const std::string& name);
    std::shared_ptr<SceneOperation> loadAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<SceneOperation> unloadAsync(const std::string& name);
    std::shared_ptr<SceneOperation> unloadAsync(Scene* scene);

    Scene* activeScene() const { return active_; }
    bool setActiveScene(Scene* scene);
    Scene* rootScene() const { return root_; }
    Scene* findLoaded(const std::string& name) const;
    std::vector<Scene*> loadedScenes() const;
    void moveGameObjectToScene(GameObject* object, Scene* scene);
    // The scene new objects go to: the one being built, else the active one.
    Scene* targetScene();

    Event<Scene*> sceneLoaded;
    Event<const std::string&> sceneUnloaded;

    // Run loop: completes the pending operations.
    void processPending();

private:
    struct Pending {
        bool load;
        std::string name;
        Scene* scene;
        LoadSceneMode mode;
        std::shared_ptr<SceneOperation> operation;
    };
    Scene* build(const std::string& name);
    void unloadNow(Scene* scene);

    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Pending> pending_;
    Scene* active_ = nullptr;
    Scene* root_ = nullptr;
    Scene* building_ = nullptr;
    std::uint64_t nextHandle_ = 0;
};

}  // namespace engine
