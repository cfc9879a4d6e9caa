#pragma once

namespace engine {

// Implemented by components that react to a press on their object's collider. The input
// layer finds the pressed object (a ray from the camera) and hands it to MouseInput.
class MouseDownHandler {
public:
    virtual ~MouseDownHandler() = default;
    virtual void onMouseDown() = 0;
};

}  // namespace engine
