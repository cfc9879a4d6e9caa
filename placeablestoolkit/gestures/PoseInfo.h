#pragma once

#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/Pose.h"
#include "platform/ar/TrackableId.h"

namespace RerivavOveda::PlaceablesToolkit {

// A pose with the trackable it came from: type none and id zero for a hit on the mock
// plane or a pose without trackable.
struct PoseInfo {
    platform::Pose pose;
    platform::TrackableType trackableType = platform::TrackableType::None;
    platform::TrackableId trackableId;

    PoseInfo() = default;
    explicit PoseInfo(const platform::Pose& p) : pose(p) {}
    PoseInfo(const platform::Pose& p, platform::TrackableType type, const platform::TrackableId& id)
        : pose(p), trackableType(type), trackableId(id) {}

    friend bool operator==(const PoseInfo&, const PoseInfo&) = default;
};

}  // namespace RerivavOveda::PlaceablesToolkit
