/*
 * Turns changes of the active flag, and the attaching of components, into awake, onEnable and
 * onDisable calls. setActive compares the effective state before and after the flag changes, and a
 * flip is carried over the subtree, where each object wakes or disables its own components. While
 * the engine defers awakes, activation is handed to it instead of being run here. Those callbacks
 * may destroy objects or components, so the walks go over Ref snapshots and look again before each
 * call.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name, Scene* scene)
    : Object(std::move(name)), engine_(&engine), scene_(scene), transform_(*this) {}

// Defined here because the header only forward-declares Component, and destroying the owned
// components needs the complete type.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // no callback runs.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    hierarchyActivationChanged(wasActive);
}

void GameObject::hierarchyActivationChanged(bool wasActive) {
    const bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    // Children whose own flag is off stay inactive either way and are skipped.
    std::vector<Ref<GameObject>> subtree;
    // The subtree is listed breadth first before any callback runs, so parents come before their
    // children and a callback that reparents objects cannot disturb the walk.
    std::deque<GameObject*> queue{this};
    while (!queue.empty()) {
        GameObject* go = queue.front();
        queue.pop_front();
        subtree.emplace_back(go);
        for (Transform* c : go->transform_.children()) {
            if (c->gameObject().activeSelf_) queue.push_back(&c->gameObject());
        }
    }
    for (auto& ref : subtree) {
        if (!ref) continue;
        if (nowActive) {
            if (engine_->awakeDeferred()) {
                engine_->deferAwake(ref.get());
            } else {
                ref->activateComponents();
            }
        } else {
            ref->deactivateComponents();
        }
    }
}

void GameObject::activateComponents() {
    auto snapshot = componentRefs();
    for (auto& ref : snapshot) {
        Component* c = ref.get();
        // Activity is asked again for each component, since the awake or onEnable of an earlier
        // one may have switched the object off.
        if (!c || c->destroyed_ || !activeInHierarchy()) continue;
        wake(*c, ref);
    }
}

void GameObject::wake(Component& c, const Ref<Component>& ref) {
    if (!c.awoken_) {
        // Set before the call, so a nested activation from inside awake does not awake the
        // component twice.
        c.awoken_ = true;
        c.awake();
    }
    // ref has to be tested first: after awake destroyed the component, reading c would touch freed
    // memory.
    if (ref && c.enabled_ && !c.enabledCalled_ && activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

void GameObject::deactivateComponents() {
    auto snapshot = componentRefs();
    for (auto& ref : snapshot) {
        Component* c = ref.get();
        if (!c) continue;
        // Pairs onDisable with an earlier onEnable; clearing the flag first keeps a nested
        // deactivation from calling it twice.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        // Routines stop even for a component that was never enabled.
        if (ref) engine_->routines().stopAll(c);
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    component->setName(name());
    Component* raw = component.get();
    // The component joins the list before it is woken, so its awake can already find it through
    // getComponent.
    components_.push_back(std::move(component));
    if (engine_->awakeDeferred()) {
        engine_->deferAwake(this);
    } else if (activeInHierarchy()) {
        wake(*raw, Ref<Component>(raw));
    }
}

std::vector<Ref<Component>> GameObject::componentRefs() const {
    std::vector<Ref<Component>> refs;
    refs.reserve(components_.size());
    for (const auto& c : components_) refs.emplace_back(c.get());
    return refs;
}

bool GameObject::isGone(const Component& c) { return c.destroyed_; }

void GameObject::removeComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == component; });
    if (it != components_.end()) components_.erase(it);
}

void GameObject::moveToScene(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform_.children()) c->gameObject().moveToScene(scene);
}

GameObject* GameObject::findDescendant(const std::string& name) const {
    // Seeded with the children, so the object itself is never a match.
    std::deque<const Transform*> queue(transform_.children().begin(), transform_.children().end());
    while (!queue.empty()) {
        const Transform* t = queue.front();
        queue.pop_front();
        if (t->gameObject().name() == name) return &const_cast<Transform*>(t)->gameObject();
        for (Transform* c : t->children()) queue.push_back(c);
    }
    return nullptr;
}

}  // namespace engine
