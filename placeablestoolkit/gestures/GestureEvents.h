#pragma once

#include "engine/core/Event.h"
#include "placeablestoolkit/gestures/PoseInfo.h"
#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/Pose.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

// The gesture code's events, one argument list each. The listeners use the last two.
using PoseEvent = engine::Event<const platform::Pose&>;
using RepositionEvent = engine::Event<engine::GameObject*, const PoseInfo&>;
using RotateEvent = engine::Event<engine::GameObject*, float, float, float>;
using TrackingStateEvent = engine::Event<platform::TrackingState>;
using BoolEvent = engine::Event<bool>;

}  // namespace RerivavOveda::PlaceablesToolkit
