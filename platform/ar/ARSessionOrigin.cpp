/*
 * Finds the parent for trackables by name on each call, creating it when absent.
 */
#include "platform/ar/ARSessionOrigin.h"

#include "engine/core/Engine.h"

namespace platform {

engine::Transform& ARSessionOrigin::trackablesParent() {
    if (engine::Transform* found = transform().find("Trackables")) return *found;
    return engine().createGameObject("Trackables", &transform())->transform();
}

}  // namespace platform
