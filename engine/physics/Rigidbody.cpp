/*
 * Sums forces between steps; the physics world then has each enabled body turn its sum into
 * velocity and position.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    acceleration_ += mode == ForceMode::Force ? force / mass_ : force;
}

void Rigidbody::integrate(float dt) {
    const glm::vec3 pushed = acceleration_;
    // Cleared before the early return, so pushes on a kinematic body or in a zero-time step are
    // dropped.
    acceleration_ = glm::vec3(0.0f);
    if (isKinematic_ || !(dt > 0.0f)) return;
    velocity_ += (pushed + (useGravity_ ? GRAVITY : glm::vec3(0.0f))) * dt;
    // Dividing keeps the direction for drag of zero or more: drag 1 and dt 0.5 turn speed 3 into
    // 2.
    velocity_ /= 1.0f + drag_ * dt;
    if (velocity_ != glm::vec3(0.0f)) transform().setPosition(transform().position() + velocity_ * dt);
}

void Rigidbody::onEnable() { PhysicsWorld::of(engine()).addBody(*this); }

void Rigidbody::onDisable() { PhysicsWorld::of(engine()).removeBody(*this); }

}  // namespace engine
