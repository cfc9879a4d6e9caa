#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/ARWorldScript.h"
#include "platform/ar/Pose.h"
#include "platform/ar/TrackableId.h"

namespace platform {

// A detected plane, made and kept up to date by the plane manager. Its object sits at the
// plane's centre pose; the boundary is in the plane's own (x, z) space and faces along
// the object's up axis.
class ARPlane : public engine::ComponentOf<ARPlane> {
public:
    TrackableId trackableId() const { return data_.id; }
    TrackingState trackingState() const { return data_.trackingState; }
    PlaneAlignment alignment() const { return data_.alignment; }
    bool estimated() const { return data_.estimated; }
    const std::vector<glm::vec2>& boundary() const { return data_.boundary; }
    // Half the size of the boundary's box, about the centre.
    glm::vec2 extents() const { return extents_; }
    glm::vec2 size() const { return extents_ * 2.0f; }
    Pose centerPose() const;
    glm::vec3 normal() const;
    // Whether a point of the plane's (x, z) space lies inside the boundary.
    bool containsInPolygon(glm::vec2 point) const;

    void setData(const ARScriptPlane& data);

private:
    ARScriptPlane data_;
    glm::vec2 extents_{0.0f};
};

}  // namespace platform
