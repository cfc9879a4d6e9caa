#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/TimerScheduler.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// A behaviour attached to a game object. The engine calls, in this order: awake (once,
// when the object is first active), onEnable, start (once, before the first update),
// update / lateUpdate every frame while active and enabled, onDisable, onDestroy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a routine hosted by this component: it runs at once up to its first wait and
    // is stopped when the object is deactivated or the component destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Repeating timers on the scaled clock, run in the frame loop (TimerScheduler): fn is
    // called first after delay seconds (0: in this frame's timer phase, or the next frame's
    // when that has passed) and then every interval seconds while the object is active.
    // They outlive disabling the component and end with cancelInvoke or its destruction.
    TimerHandle invokeRepeating(std::function<void()> fn, float delay, float interval);
    void cancelInvoke();
    void cancelInvoke(TimerHandle handle);
    bool isInvoking() const;

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent(bool includeInactive = false) const;

    // A copy for instantiation; the default copies through the copy constructor of the
    // most derived class when it derives from ComponentOf.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable called and not yet matched by onDisable
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
};

// Gives a component the copy used by instantiate.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T> T* Component::getComponent() const { return gameObject_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent(bool includeInactive) const {
    return gameObject_->getComponentInParent<T>(includeInactive);
}

}  // namespace engine
