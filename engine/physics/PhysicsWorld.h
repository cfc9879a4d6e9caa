#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Event.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Engine;
class Rigidbody;

// The collision world of one engine (a Bullet collision world, no dynamics). Colliders add
// themselves while enabled and active. Each physics step (the last phase of a frame) moves
// every shape to its object's transform, finds the overlapping pairs, and then calls the
// trigger listeners of both sides for each contact begun or ended, over a copy of the
// events: a listener may move, disable or destroy colliders; events of a collider gone
// meanwhile are skipped. Before that, enabled rigid bodies that are not kinematic move by
// their velocity over the frame's (scaled) time.
class PhysicsWorld {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // The world of this engine, made on first use.
    static PhysicsWorld& of(Engine& engine);

    // Nearest collider hit by the ray within maxDistance whose layer is in the mask.
    // Shapes are moved to their transforms first, so a ray sees objects moved this frame.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = 1e30f,
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    // Every such hit, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = 1e30f,
                                       std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    // The physics step; the engine runs it each frame.
    void step();

    std::size_t colliderCount() const;
    std::size_t contactCount() const;
    Bounds boundsOf(const Collider& collider);

private:
    friend class Collider;
    friend class Rigidbody;
    void add(Collider& collider);
    void remove(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine* engine_;
    ListenerId stepListener_ = 0;
};

}  // namespace engine
