#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere: centre in local space; the radius scales with the largest axis of the
// object's scale, so a squashed object still gets a round collider.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c) { center_ = c; }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }

    ColliderShape shape() const override;

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
