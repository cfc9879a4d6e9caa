#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box: centre and size in the object's local space, scaled by its transform.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c) { center_ = c; }
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s) { size_ = s; }

    ColliderShape shape() const override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
