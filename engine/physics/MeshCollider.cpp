/*
 * Supplies a collider's mesh shape; a mesh set before waking is kept over the MeshFilter's.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/MeshFilter.h"

namespace engine {

void MeshCollider::awake() {
    if (mesh_) return;
    if (auto* filter = getComponent<MeshFilter>()) mesh_ = filter->sharedMesh();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = mesh_;
    return s;
}

}  // namespace engine
