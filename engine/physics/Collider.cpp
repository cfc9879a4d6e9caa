/*
 * Links a collider to its engine's physics world: enabling enters it, disabling takes it out, and
 * bounds are asked of that world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::setLayer(int layer) {
    // A bad layer leaves the old one, so the ray test's mask shift stays below 32.
    if (layer < 0 || layer >= kLayerCount) {
        Log::warning("A layer must be between 0 and 31", this);
        return;
    }
    layer_ = layer;
}

Rigidbody* Collider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(true); }

Bounds Collider::bounds() const { return PhysicsWorld::of(engine()).boundsOf(*this); }

void Collider::onEnable() { PhysicsWorld::of(engine()).add(*this); }

void Collider::onDisable() { PhysicsWorld::of(engine()).remove(*this); }

}  // namespace engine
