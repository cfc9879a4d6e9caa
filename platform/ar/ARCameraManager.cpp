#include "platform/ar/ARCameraManager.h"

#include "engine/core/GameObject.h"

namespace platform {

std::shared_ptr<CpuImage> ARCameraManager::tryAcquireLatestCpuImage() {
    DeviceARSessionSystem& system = device();
    if (!isActiveAndEnabled() || !system.sessionRunning() || !system.world().picture()) return nullptr;
    if (!system.takeCpuImage()) return nullptr;
    return std::make_shared<CpuImage>(system, system.world().picture());
}

void ARCameraManager::onARFrame(const ARWorld& world) {
    if (!world.tracking() || !device().sessionRunning()) return;
    transform().setLocalPosition(world.camera().position);
    transform().setLocalRotation(world.camera().rotation);
}

}  // namespace platform
