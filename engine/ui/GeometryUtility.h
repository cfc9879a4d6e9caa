#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

namespace engine {

class Camera;

// Visibility tests against a camera's view volume.
class GeometryUtility {
public:
    // A plane as normal and distance: points p with dot(normal, p) + distance >= 0 are on
    // its inner side.
    struct Plane {
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        float distance = 0.0f;
    };
    using Frustum = std::array<Plane, 6>;

    // Left, right, bottom, top, near and far planes of the camera's view, normals inwards.
    static Frustum CalculateFrustumPlanes(const Camera& camera);
    // True when the box lies at least partly inside all six planes (a box near a corner
    // outside the volume may still count as inside, as the usual test has it).
    static bool TestPlanesAABB(const Frustum& planes, const Bounds& bounds);
};

}  // namespace engine
