#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "platform/ar/ARRaycastHit.h"

namespace platform {

class ARPlaneManager;

// Casts rays against the detected planes of the plane manager on the same object (or the
// first one in the scene). Each plane gives at most one hit, of the first kind the mask
// allows that the point satisfies: inside the polygon (1), inside the boundary's box (2),
// anywhere on the plane's infinite extension (4); estimated planes answer only to 8. A
// plane is hit only from the side it faces, and only when it is tracked at all.
class ARRaycastManager : public engine::ComponentOf<ARRaycastManager> {
public:
    // The hits nearest first (equal distances in plane order); false when there is none.
    bool raycast(const engine::Ray& ray, std::vector<ARRaycastHit>& hits, TrackableType mask) const;
    // Through a screen point (pixels, origin bottom left) of the session origin's camera;
    // no hits without an origin camera.
    bool raycast(glm::vec2 screenPoint, std::vector<ARRaycastHit>& hits, TrackableType mask) const;

private:
    ARPlaneManager* planeManager() const;
};

}  // namespace platform
