/*
 * Ties a manager's enabled state to the device's list of frame listeners and picks the parent for
 * the objects it creates.
 */
#include "platform/ar/ARTrackableManager.h"

#include "engine/core/Engine.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARSessionOrigin.h"

namespace platform {

DeviceARSessionSystem& ARTrackableManager::device() const { return ARFramework::deviceOf(engine()); }

// A subclass that overrides this must still call it, or register itself, to receive onARFrame.
void ARTrackableManager::onEnable() { device().addFrameListener(this); }

void ARTrackableManager::onDisable() { device().removeFrameListener(this); }

engine::GameObject* ARTrackableManager::createTrackableObject(const std::string& name) {
    engine::Transform* parent = &transform();
    if (auto* origin = getComponentInParent<ARSessionOrigin>(true)) parent = &origin->trackablesParent();
    return engine().createGameObject(name, parent);
}

}  // namespace platform
