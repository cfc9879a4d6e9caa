#pragma once

#include <memory>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/physics/PrimitiveType.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// Built-in shapes: each is an object with a MeshFilter holding the shape's mesh, a
// MeshRenderer with the mesh's bounds and the matching collider, centred on the origin.
class Primitives {
public:
    // A new object named after the type ("Quad", "Cube", "Sphere") unless a name is given.
    static GameObject* create(Engine& engine, PrimitiveType type, Transform* parent = nullptr, std::string name = {});
    // The shared mesh of a type, built once; treat it as read-only.
    static std::shared_ptr<Mesh> mesh(PrimitiveType type);
};

}  // namespace engine
