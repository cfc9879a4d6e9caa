#pragma once

#include "placeablestoolkit/gestures/TouchInfo.h"

namespace RerivavOveda::PlaceablesToolkit {

// A touch that turns its object about the vertical as it moves sideways: where it began,
// and the share of the screen width already turned (percent; only x is used).
class RotationTouch : public TouchInfo {
public:
    RotationTouch(AbstractGestureListener* listener, float x, float y)
        : TouchInfo(listener), initialX(x), initialY(y) {}

    float initialX;
    float initialY;
    float lastAppliedXRotation = 0.0f;
    float lastAppliedYRotation = 0.0f;
};

}  // namespace RerivavOveda::PlaceablesToolkit
