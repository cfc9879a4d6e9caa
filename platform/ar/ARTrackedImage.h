#pragma once

#include <string>

#include "engine/core/Component.h"
#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/ReferenceImageLibrary.h"
#include "platform/ar/TrackableId.h"

namespace platform {

// A printed image the tracker has found; its object sits at the image's pose.
class ARTrackedImage : public engine::ComponentOf<ARTrackedImage> {
public:
    const ReferenceImage& referenceImage() const { return reference_; }
    TrackingState trackingState() const { return trackingState_; }
    TrackableId trackableId() const { return id_; }

    void setData(TrackableId id, ReferenceImage reference, TrackingState state) {
        id_ = id;
        reference_ = std::move(reference);
        trackingState_ = state;
    }

private:
    TrackableId id_;
    ReferenceImage reference_;
    TrackingState trackingState_ = TrackingState::None;
};

}  // namespace platform
