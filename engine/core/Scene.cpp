/*
 * Finds a scene's roots by scanning the engine's objects, since the scene itself keeps no object
 * list.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* go : engine_->allObjects()) {
        if (go->scene() == this && !go->transform().parent()) out.push_back(go);
    }
    return out;
}

}  // namespace engine
