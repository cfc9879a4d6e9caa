/*
 * Builds the quad, cube and sphere meshes in code and assembles objects from them. The first
 * request for a mesh builds all three, and later ones hand out the same instances, so a change to
 * one shows on every object using it. Object creation puts that mesh in the filter, its bounds in
 * the renderer and adds a collider to fit the type.
 */
#include "engine/physics/Primitives.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/MeshRenderer.h"

namespace engine {

namespace {

std::shared_ptr<Mesh> meshOf(const char* name, std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals,
                             std::vector<glm::vec2> uv, std::vector<std::uint32_t> triangles) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUV(std::move(uv));
    mesh->setTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Mesh> makeQuad() {
    // Index order 0, 3, 1 makes the edges' cross product point to -Z like the normals; swapping
    // two indices would face the triangle the other way.
    return meshOf("Quad", {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
                  std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)),
                  {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}, {0, 3, 1, 3, 0, 2});
}

std::shared_ptr<Mesh> makeCube() {
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> triangles;
    // Four corners per face so each face has its own normal.
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : axes) {
        // u must not be parallel to n, or the cross product below would be zero. As u x v equals
        // n, the corners wind alike on all six faces: for n = (1, 0, 0), u is Y, v is Z and the
        // first corner is (0.5, -0.5, -0.5).
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        // Taken before the face's corners are added: the second face starts at 4 and uses 4, 5, 6
        // and 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            vertices.push_back(0.5f * (n + c.x * u + c.y * v));
            normals.push_back(n);
            uv.push_back((c + 1.0f) * 0.5f);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(base + i);
    }
    return meshOf("Cube", std::move(vertices), std::move(normals), std::move(uv), std::move(triangles));
}

std::shared_ptr<Mesh> makeSphere() {
    constexpr int kRings = 16, kSegments = 24;
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> triangles;
    for (int r = 0; r <= kRings; ++r) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(r) / kRings;
        // Segment 24 repeats the position of segment 0 but with a texture u of 1, so the last
        // strip does not run back to 0 across the seam.
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            vertices.push_back(n * 0.5f);
            normals.push_back(n);
            uv.push_back({static_cast<float>(s) / kSegments, 1.0f - static_cast<float>(r) / kRings});
        }
    }
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // A ring holds 25 vertices, so r = 1, s = 2 gives a = 27, b = 52 and the triangles 27,
            // 28, 52 and 52, 28, 53. At each pole one triangle of the pair shrinks to almost no
            // area.
            const auto a = static_cast<std::uint32_t>(r * (kSegments + 1) + s);
            const auto b = a + kSegments + 1;
            for (std::uint32_t i : {a, a + 1, b, b, a + 1, b + 1}) triangles.push_back(i);
        }
    }
    return meshOf("Sphere", std::move(vertices), std::move(normals), std::move(uv), std::move(triangles));
}

const char* nameOf(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Quad: return "Quad";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Sphere: return "Sphere";
    }
    return "Primitive";
}

}  // namespace

std::shared_ptr<Mesh> Primitives::mesh(PrimitiveType type) {
    static const std::shared_ptr<Mesh> quad = makeQuad(), cube = makeCube(), sphere = makeSphere();
    switch (type) {
    case PrimitiveType::Quad: return quad;
    case PrimitiveType::Cube: return cube;
    case PrimitiveType::Sphere: return sphere;
    }
    return cube;
}

GameObject* Primitives::create(Engine& engine, PrimitiveType type, Transform* parent, std::string name) {
    GameObject* go = engine.createGameObject(name.empty() ? nameOf(type) : std::move(name), parent);
    // Fields first, then awake, as with any built object.
    auto batch = engine.beginAwakeBatch();
    go->addComponent<MeshFilter>()->setSharedMesh(mesh(type));
    go->addComponent<MeshRenderer>()->setLocalBounds(mesh(type)->bounds());
    switch (type) {
    // Set while the batch is open, so the collider's awake finds a mesh and leaves the filter
    // alone.
    case PrimitiveType::Quad: go->addComponent<MeshCollider>()->setSharedMesh(mesh(type)); break;
    case PrimitiveType::Cube: go->addComponent<BoxCollider>(); break;
    case PrimitiveType::Sphere: go->addComponent<SphereCollider>(); break;
    }
    return go;
}

}  // namespace engine
