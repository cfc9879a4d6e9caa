#pragma once

#include "engine/core/Component.h"
#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/TrackableId.h"

namespace platform {

// A fixed point in the world that the session keeps track of; content made a child of its
// object stays put as tracking improves. Attached anchors are children of their plane.
class ARAnchor : public engine::ComponentOf<ARAnchor> {
public:
    TrackableId trackableId() const { return id_; }
    TrackingState trackingState() const { return trackingState_; }
    // The plane it is attached to; invalid for a free anchor.
    TrackableId planeId() const { return planeId_; }

    void setData(TrackableId id, TrackableId planeId) {
        id_ = id;
        planeId_ = planeId;
    }
    void setTrackingState(TrackingState state) { trackingState_ = state; }

private:
    TrackableId id_;
    TrackableId planeId_;
    TrackingState trackingState_ = TrackingState::Tracking;
};

}  // namespace platform
