#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Object.h"

namespace engine {

// Triangle geometry shared by renderers and mesh colliders: vertex positions, normals and
// texture coordinates, and triangles as index triples. Held through std::shared_ptr; the
// version grows with every change so that users holding derived data (a collider's
// triangle tree) know when to rebuild it.
class Mesh : public Object {
public:
    using Object::Object;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    std::size_t triangleCount() const { return triangles_.size() / 3; }

    // Replacing the vertices recalculates the bounds; triangles naming a vertex that does
    // not exist are refused (the mesh keeps its triangles) so no user reads past the list.
    void setVertices(std::vector<glm::vec3> vertices);
    void setNormals(std::vector<glm::vec3> normals);
    void setUV(std::vector<glm::vec2> uv);
    bool setTriangles(std::vector<std::uint32_t> triangles);
    void clear();

    const Bounds& bounds() const { return bounds_; }
    std::uint64_t version() const { return version_; }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
