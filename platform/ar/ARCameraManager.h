#pragma once

#include <memory>

#include "platform/ar/ARTrackableManager.h"
#include "platform/ar/CpuImage.h"

namespace platform {

// On the AR camera: while the session tracks it moves its object to the world's camera
// pose (session space), and it hands out the camera's latest picture on the CPU. While
// enabled and the session runs, that picture is what the screen shows behind the UI.
class ARCameraManager : public engine::ComponentOf<ARCameraManager, ARTrackableManager> {
public:
    // The latest picture; nothing when the world shows none, the session does not run or
    // every image of the pool is out.
    std::shared_ptr<CpuImage> tryAcquireLatestCpuImage();

    void onARFrame(const ARWorld& world) override;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
