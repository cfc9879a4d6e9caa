/*
 * Extracts the six planes of a camera's view volume in world space, and tests boxes against them
 * by looking for one plane that has the whole box on its outer side.
 */
#include "engine/ui/GeometryUtility.h"

#include <cmath>

#include "engine/ui/Camera.h"

namespace engine {

GeometryUtility::Frustum GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    // Rows of the clip matrix combined give the planes (Gribb and Hartmann).
    const glm::mat4 m = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // glm indexes columns first, so m[column][row] has to be gathered across columns to get a row.
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    const std::array<glm::vec4, 6> raw{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    Frustum planes;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const glm::vec3 n(raw[i]);
        const float length = glm::length(n);
        // Unit normals make distance a true length; a zero normal cannot be divided.
        planes[i] = length > 0.0f ? Plane{n / length, raw[i].w / length} : Plane{};
    }
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const Frustum& planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        // The box's corner furthest along the plane's normal decides.
        const float reach = glm::dot(glm::abs(plane.normal), bounds.extents);
        // With normal (1,0,0), distance 0, centre x -2 and extent 1, the sum is -1: outside. A sum
        // of 0 only touches and counts as inside.
        if (glm::dot(plane.normal, bounds.center) + plane.distance + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
