/*
 * Keeps a plane's data and its object's transform in step through setData(), and answers geometry
 * questions from them.
 */
#include "platform/ar/ARPlane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace platform {

Pose ARPlane::centerPose() const { return Pose{transform().position(), transform().rotation()}; }

glm::vec3 ARPlane::normal() const { return transform().up(); }

bool ARPlane::containsInPolygon(glm::vec2 point) const {
    // Even-odd rule over the boundary's edges.
    bool inside = false;
    const auto& ring = data_.boundary;
    // For an empty ring size() - 1 wraps round, but the loop never runs, so j is not used.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const glm::vec2 a = ring[i], b = ring[j];
        // The first test rules out edges level in y, so the division is never by zero. In a square
        // from -1 to 1, point (0, 0) crosses only the x = 1 edge and is inside.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

void ARPlane::setData(const ARScriptPlane& data) {
    data_ = data;
    glm::vec2 reach{0.0f};
    // Largest distance from the origin per axis: x from -1 to 3 gives 3, so size() reports 6.
    for (const glm::vec2& p : data_.boundary) reach = glm::max(reach, glm::abs(p));
    extents_ = reach;
    transform().setLocalPosition(data_.pose.position);
    transform().setLocalRotation(data_.pose.rotation);
}

}  // namespace platform
