#pragma once

#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/Pose.h"
#include "platform/ar/TrackableId.h"

namespace platform {

// One hit of a framework raycast: where (the hit point with the plane's rotation), how far
// along the ray, what kind of hit and on which trackable.
struct ARRaycastHit {
    Pose pose;
    float distance = 0.0f;
    TrackableType hitType = TrackableType::None;
    TrackableId trackableId;
};

}  // namespace platform
