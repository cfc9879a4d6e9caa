/*
 * Keeps a component's enabled state in step with its callbacks and passes its routines and timers
 * to the engine's schedulers. Both are registered with the component as owner, which is how they
 * are later stopped together. The engine is reached through the game object, so the component must
 * be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// A copy starts life unattached: the flags of the original's lifecycle do not carry over.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

Engine& Component::engine() const { return gameObject_->engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new value is already stored, but no callback runs while the component is unattached, not
    // yet awake, destroyed or on an inactive object.
    if (!gameObject_ || !awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the callback, so that a component disabling itself inside onEnable still gets
        // its onDisable.
        enabledCalled_ = true;
        onEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    // The component's own enabled flag is not asked: a disabled one on an active object can still
    // start routines.
    if (!gameObject_ || destroyed_ || !gameObject_->activeInHierarchy()) {
        Log::warning("A routine cannot start on an inactive or destroyed object", this);
        return {};
    }
    return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

TimerHandle Component::invokeRepeating(std::function<void()> fn, float delay, float interval) {
    // Unlike a routine, a timer may start while the object is inactive.
    if (!gameObject_ || destroyed_) {
        Log::warning("A timer cannot start on a destroyed component", this);
        return {};
    }
    Engine& e = engine();
    return e.timers().add(this, std::move(fn), e.time().time, delay, interval);
}

void Component::cancelInvoke() {
    // Without a game object there is no engine to ask, so cancelling does nothing.
    if (gameObject_) engine().timers().cancelAll(this);
}

void Component::cancelInvoke(TimerHandle handle) {
    if (gameObject_) engine().timers().cancel(handle);
}

bool Component::isInvoking() const { return gameObject_ && engine().timers().hasTimers(this); }

}  // namespace engine
