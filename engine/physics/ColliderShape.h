#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Mesh.h"

namespace engine {

// What a collider stands for in its object's local space, as the physics world reads it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};     // box
    float radius = 0.5f;      // sphere
    std::shared_ptr<const Mesh> mesh;  // mesh; none means nothing to touch
};

}  // namespace engine
