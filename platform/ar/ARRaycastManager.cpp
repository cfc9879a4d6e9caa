/*
 * Intersects a ray with the planes of a plane manager and lists the hits by distance. The
 * screen-point overload only makes a ray through the origin's camera and passes it on. The ray
 * overload finds the point on each tracked plane's surface, moves it into the plane's own frame
 * and picks the hit kind there. Nothing is kept between calls: the manager is looked up and the
 * list refilled each time.
 */
#include "platform/ar/ARRaycastManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "platform/ar/ARPlaneManager.h"
#include "platform/ar/ARSessionOrigin.h"

namespace platform {

ARPlaneManager* ARRaycastManager::planeManager() const {
    if (auto* own = getComponent<ARPlaneManager>()) return own;
    return engine().findObjectOfType<ARPlaneManager>();
}

bool ARRaycastManager::raycast(glm::vec2 screenPoint, std::vector<ARRaycastHit>& hits, TrackableType mask) const {
    auto* origin = getComponentInParent<ARSessionOrigin>(true);
    if (!origin || !origin->camera()) {
        hits.clear();
        return false;
    }
    return raycast(origin->camera()->screenPointToRay(screenPoint), hits, mask);
}

bool ARRaycastManager::raycast(const engine::Ray& ray, std::vector<ARRaycastHit>& hits, TrackableType mask) const {
    hits.clear();
    ARPlaneManager* planes = planeManager();
    if (!planes) return false;
    const glm::vec3 origin = ray.origin;
    const glm::vec3 direction = ray.direction;
    for (ARPlane* plane : planes->trackables()) {
        if (plane->trackingState() == TrackingState::None) continue;
        const Pose center = plane->centerPose();
        const glm::vec3 normal = plane->normal();
        const float facing = glm::dot(direction, normal);
        if (facing >= 0.0f) continue;  // parallel, or coming from behind
        // Solves origin + t * direction for the plane: from 1.3 above a floor, looking straight
        // down, -1.3 / -1 gives 1.3. The result counts in lengths of direction, so it is a true
        // distance only for a unit vector.
        const float distance = glm::dot(center.position - origin, normal) / facing;
        // A negative value means the plane lies behind the ray's start; a nearly parallel ray can
        // overflow the division.
        if (distance < 0.0f || !std::isfinite(distance)) continue;
        const glm::vec3 point = origin + direction * distance;
        // Undoing the plane's rotation lets x and z be compared with the polygon and the extents.
        const glm::vec3 local = glm::inverse(center.rotation) * (point - center.position);
        const glm::vec2 onPlane{local.x, local.z};

        TrackableType type = TrackableType::None;
        if (plane->estimated()) {
            if (hasAny(mask, TrackableType::PlaneEstimated)) type = TrackableType::PlaneEstimated;
        } else if (hasAny(mask, TrackableType::PlaneWithinPolygon) && plane->containsInPolygon(onPlane)) {
            type = TrackableType::PlaneWithinPolygon;
        } else if (hasAny(mask, TrackableType::PlaneWithinBounds) && std::fabs(onPlane.x) <= plane->extents().x &&
                   std::fabs(onPlane.y) <= plane->extents().y) {
            type = TrackableType::PlaneWithinBounds;
        } else if (hasAny(mask, TrackableType::PlaneWithinInfinity)) {
            type = TrackableType::PlaneWithinInfinity;
        }
        if (type == TrackableType::None) continue;
        hits.push_back(ARRaycastHit{Pose{point, center.rotation}, distance, type, plane->trackableId()});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const ARRaycastHit& a, const ARRaycastHit& b) { return a.distance < b.distance; });
    return !hits.empty();
}

}  // namespace platform
