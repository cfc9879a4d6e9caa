#pragma once

#include <memory>

#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

// The triangles of a mesh as a collider (rays hit it; triggers touch it from convex
// shapes). Without a mesh of its own it takes its object's MeshFilter mesh when it
// wakes. Two mesh colliders never touch each other.
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    ColliderShape shape() const override;

protected:
    void awake() override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
