/*
 * Computes a world box by transforming all eight corners of the local one, since rotation can make
 * any corner the outermost.
 */
#include "engine/ui/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const glm::vec3 lo = localBounds_.min(), hi = localBounds_.max();
    Bounds world(glm::vec3(toWorld * glm::vec4(lo, 1.0f)), glm::vec3(0.0f));
    for (int corner = 1; corner < 8; ++corner) {
        // Each bit picks one axis: corner 5 (binary 101) is hi.x, lo.y, hi.z.
        const glm::vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        world.encapsulate(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
    }
    return world;
}

}  // namespace engine
