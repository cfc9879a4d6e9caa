/*
 * Turns scene names into live scenes by running registered builders, and tears scenes down again.
 * Async loads and unloads only join a queue; processPending later works through it in order,
 * completing each operation and announcing those that succeed. A root load skips the queue and
 * builds at once. The scene being built, else the active one, receives new objects, so build and
 * unloadNow must keep those two pointers current.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::registerBuilder(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::hasBuilder(const std::string& name) const { return builders_.count(name) > 0; }

bool SceneManager::removeBuilder(const std::string& name) { return builders_.erase(name) > 0; }

// The Scene lives behind a unique_ptr, so the returned pointer stays valid when scenes_ grows. An
// unknown name is logged and gives null, with nothing added.
Scene* SceneManager::build(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build", name));
        return nullptr;
    }
    scenes_.push_back(std::make_unique<Scene>(engine_, name, ++nextHandle_));
    Scene* scene = scenes_.back().get();
    // Saved and put back because a builder may itself cause another build; the outer scene then
    // becomes the target again.
    Scene* previousTarget = building_;
    building_ = scene;
    {
        // The target is restored and loaded_ set before the batch leaves scope, so objects awoken
        // at that point find their scene loaded.
        auto batch = engine_.beginAwakeBatch();
        it->second(*scene);
        building_ = previousTarget;
        scene->loaded_ = true;
    }
    if (!active_) active_ = scene;
    return scene;
}

Scene* SceneManager::loadRoot(const std::string& name) {
    Scene* scene = build(name);
    if (!scene) return nullptr;
    scene->root_ = true;
    root_ = scene;
    active_ = scene;
    sceneLoaded.invoke(scene);
    return scene;
}

std::shared_ptr<SceneOperation> SceneManager::loadAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>(name);
    pending_.push_back(Pending{true, name, nullptr, mode, op});
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::unloadAsync(const std::string& name) {
    Scene* scene = findLoaded(name);
    if (!scene) {
        Log::warning(fmt::format("Scene '{}' is not loaded and cannot be unloaded", name));
        return nullptr;
    }
    return unloadAsync(scene);
}

std::shared_ptr<SceneOperation> SceneManager::unloadAsync(Scene* scene) {
    if (!scene) return nullptr;
    if (scene->root_) {
        Log::warning(fmt::format("Scene '{}' is the root scene and stays loaded", scene->name()));
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>(scene->name());
    pending_.push_back(Pending{false, scene->name(), scene, LoadSceneMode::Additive, op});
    return op;
}

void SceneManager::processPending() {
    // Taken out first, so operations queued by a builder or listener during the loop wait for the
    // next call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        if (p.load) {
            if (p.mode == LoadSceneMode::Single) {
                for (Scene* s : loadedScenes()) {
                    if (!s->root_) unloadNow(s);
                }
            }
            Scene* scene = build(p.name);
            p.operation->complete(scene, scene == nullptr);
            if (scene) sceneLoaded.invoke(scene);
        } else {
            // Only addresses are compared, since the scene may be gone already: if it is queued
            // twice for unloading, the first operation succeeds and the second fails.
            auto alive = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == p.scene; });
            if (alive == scenes_.end()) {
                p.operation->complete(nullptr, true);
                continue;
            }
            unloadNow(p.scene);
            p.operation->complete(nullptr, false);
        }
    }
}

void SceneManager::unloadNow(Scene* scene) {
    // Copied because erasing the scene destroys its own string before the event needs it.
    const std::string name = scene->name();
    for (GameObject* go : scene->rootObjects()) engine_.destroyImmediate(go);
    scene->loaded_ = false;
    if (active_ == scene) active_ = nullptr;
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == scene; });
    // The root takes over, else the oldest remaining scene; with none left active_ stays null and
    // targetScene makes a scene on demand.
    if (!active_) {
        if (root_) {
            active_ = root_;
        } else if (!scenes_.empty()) {
            active_ = scenes_.front().get();
        }
    }
    sceneUnloaded.invoke(name);
}

bool SceneManager::setActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_) return false;
    active_ = scene;
    return true;
}

Scene* SceneManager::findLoaded(const std::string& name) const {
    for (const auto& s : scenes_) {
        if (s->name() == name && s->loaded_) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) {
        if (s->loaded_) out.push_back(s.get());
    }
    return out;
}

void SceneManager::moveGameObjectToScene(GameObject* object, Scene* scene) {
    // Children are refused because setParent keeps them in their parent's scene.
    if (!object || !scene || object->transform().parent()) return;
    object->moveToScene(scene);
}

Scene* SceneManager::targetScene() {
    if (building_) return building_;
    if (!active_) {
        // Objects made before any scene was loaded go into an implicit one.
        scenes_.push_back(std::make_unique<Scene>(engine_, "Untitled", ++nextHandle_));
        active_ = scenes_.back().get();
        active_->loaded_ = true;
    }
    return active_;
}

}  // namespace engine
