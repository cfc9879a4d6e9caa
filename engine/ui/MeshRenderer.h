#pragma once

#include "engine/core/Bounds.h"
#include "engine/ui/Renderer.h"

namespace engine {

// Draws its object's mesh. The mesh's extent in the object's own space is given by
// whoever builds the mesh (a unit cube by default); the world bounds follow the transform.
class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
public:
    const Bounds& localBounds() const { return localBounds_; }
    void setLocalBounds(const Bounds& bounds) { localBounds_ = bounds; }
    Bounds bounds() const override;

private:
    Bounds localBounds_{glm::vec3(0.0f), glm::vec3(1.0f)};
};

}  // namespace engine
