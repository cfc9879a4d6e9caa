#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// How AddForce's vector acts: as a force over the step (mass counts), or as a change of
// velocity over the step (mass does not).
enum class ForceMode { Force, Acceleration };

// Marks the colliders of its object and its children as one moving body. The collision
// world has no contact dynamics: a kinematic body follows its transform, which code moves
// on purpose. A body that is not kinematic also moves by its velocity in each physics step:
// the forces added since the last step and gravity (when used) change the velocity, drag
// slows it down (v / (1 + drag x dt)), and the object moves by it.
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    static constexpr glm::vec3 GRAVITY{0.0f, -9.81f, 0.0f};

    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool gravity) { useGravity_ = gravity; }
    float drag() const { return drag_; }
    void setDrag(float drag) { drag_ = drag > 0.0f ? drag : 0.0f; }
    float mass() const { return mass_; }
    // Masses not above 0 are refused (the mass stays).
    void setMass(float mass) {
        if (mass > 0.0f) mass_ = mass;
    }
    glm::vec3 velocity() const { return velocity_; }
    void setVelocity(glm::vec3 velocity) { velocity_ = velocity; }

    // Acts in the next physics step, together with the other forces added until then.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    // The physics step: integrates velocity and position over dt seconds.
    void integrate(float dt);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float mass_ = 1.0f;
    glm::vec3 velocity_{0.0f};
    glm::vec3 acceleration_{0.0f};  // of the forces added since the last step
};

}  // namespace engine
