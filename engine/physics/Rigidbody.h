#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks the colliders of its object and its children as one moving body. The collision
// world has no dynamics, so every body follows its transform; the flags are kept for the
// code that sets them (a kinematic body is one that code moves on purpose).
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool gravity) { useGravity_ = gravity; }

private:
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

}  // namespace engine
