#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

namespace platform {

// The session's origin: session space is this object's space. Its camera (a child) is the AR
// camera, whose pose the camera manager drives; detected trackables live under "Trackables".
class ARSessionOrigin : public engine::ComponentOf<ARSessionOrigin> {
public:
    engine::Camera* camera() const { return camera_.get(); }
    void setCamera(engine::Camera* camera) { camera_ = camera; }

    // The "Trackables" child, made on first use.
    engine::Transform& trackablesParent();

private:
    engine::Ref<engine::Camera> camera_;
};

}  // namespace platform
