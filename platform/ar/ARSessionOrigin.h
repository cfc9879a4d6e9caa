#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace platform {

// The session's origin: session space is this object's space. The AR camera is a child
// whose pose the camera manager drives; detected trackables live under "Trackables".
class ARSessionOrigin : public engine::ComponentOf<ARSessionOrigin> {
public:
    engine::GameObject* camera() const { return camera_.get(); }
    void setCamera(engine::GameObject* camera) { camera_ = camera; }

    // The "Trackables" child, made on first use.
    engine::Transform& trackablesParent();

private:
    engine::Ref<engine::GameObject> camera_;
};

}  // namespace platform
