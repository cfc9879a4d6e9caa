/*
 * Ties the AR camera's object to the device session: frames move it to the tracked pose, and while
 * enabled it supplies the screen background with the world's picture.
 */
#include "platform/ar/ARCameraManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScreenBackground.h"

namespace platform {

std::shared_ptr<CpuImage> ARCameraManager::tryAcquireLatestCpuImage() {
    DeviceARSessionSystem& system = device();
    if (!isActiveAndEnabled() || !system.sessionRunning() || !system.world().picture()) return nullptr;
    // Asked last, so that an image of the pool is taken only when there is a picture to wrap.
    if (!system.takeCpuImage()) return nullptr;
    return std::make_shared<CpuImage>(system, system.world().picture());
}

void ARCameraManager::onEnable() {
    ARTrackableManager::onEnable();
    // The callback tests this Ref on each call, so it returns no picture once the component is
    // gone.
    engine::Ref<ARCameraManager> self(this);
    engine::ScreenBackground::of(engine()).show(this, [self]() -> std::shared_ptr<const engine::Texture> {
        if (!self || !self->device().sessionRunning()) return nullptr;
        return self->device().world().picture();
    });
}

void ARCameraManager::onDisable() {
    engine::ScreenBackground::of(engine()).hide(this);
    ARTrackableManager::onDisable();
}

void ARCameraManager::onARFrame(const ARWorld& world) {
    // Without tracking the object keeps its last pose.
    if (!world.tracking() || !device().sessionRunning()) return;
    transform().setLocalPosition(world.camera().position);
    transform().setLocalRotation(world.camera().rotation);
}

}  // namespace platform
