#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

namespace engine {

// Holds the mesh of its object for a renderer or a mesh collider. Copies made by
// instantiate share the mesh, as every instance of a template draws the same geometry.
class MeshFilter : public ComponentOf<MeshFilter> {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
