/*
 * Replaces the mesh data while keeping every triangle index within the vertex list and the bounds
 * fitted to the vertices. Triangles are checked against the current vertices, so a new mesh needs
 * its vertices set first.
 */
#include "engine/core/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::setVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    // Triangles that now point past the list go with the old vertices.
    const auto count = vertices_.size();
    // Going from 4 vertices to 3 with triangles 0 1 2 and 0 2 3 drops both, because index 3 is out
    // of range.
    if (std::any_of(triangles_.begin(), triangles_.end(), [count](std::uint32_t i) { return i >= count; })) {
        triangles_.clear();
    }
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the bounds.
        glm::vec3 lo = vertices_.front(), hi = vertices_.front();
        for (const auto& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = Bounds::fromMinMax(lo, hi);
    }
    ++version_;
}

void Mesh::setNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    ++version_;
}

void Mesh::setUV(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

bool Mesh::setTriangles(std::vector<std::uint32_t> triangles) {
    const auto count = vertices_.size();
    // Four indices are refused (4 % 3 is 1); an empty list passes and removes the triangles.
    if (triangles.size() % 3 != 0 ||
        std::any_of(triangles.begin(), triangles.end(), [count](std::uint32_t i) { return i >= count; })) {
        return false;
    }
    triangles_ = std::move(triangles);
    ++version_;
    return true;
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    ++version_;
}

}  // namespace engine
