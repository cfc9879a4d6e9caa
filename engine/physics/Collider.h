#pragma once

#include <cstdint>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody;

// Base of the colliders: a shape in the collision world that follows its object's
// transform. Enabled and active colliders take part; disabling, deactivating or destroying
// one ends its contacts at once, with an exit to each listener on the far side that is
// still active. A contact exists when at least one side is a trigger (there are no
// dynamics: solid pairs only stop rays, they never push each other).
class Collider : public Component {
public:
    static constexpr int kLayerCount = 32;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // Layer 0..31; a ray's mask has bit `layer` set for the collider to be hit.
    int layer() const { return layer_; }
    void setLayer(int layer);

    // The nearest rigid body on this object or a parent; colliders without one are static.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the collider as it stands now; empty when it takes no part.
    Bounds bounds() const;

    virtual ColliderShape shape() const = 0;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool isTrigger_ = false;
    int layer_ = 0;
};

}  // namespace engine
