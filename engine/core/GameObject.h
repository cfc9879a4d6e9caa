#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Engine;
class Scene;

// An object of a scene: a name, a tag, an active flag, a transform and components.
// Game objects are owned by the engine; create them with Engine::createGameObject and
// end them with Engine::destroy (end of frame) or Engine::destroyImmediate.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name, Scene* scene);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isPendingDestroy() const { return pendingDestroy_; }

    // Adds a component; it is awoken (and enabled) at once when the object is active,
    // unless the engine is building a scene or instantiating, which awakes at the end.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }

    template <class T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) out.push_back(t);
        }
        return out;
    }
    // Depth first over this object and its descendants.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its parents up to the root.
    template <class T> T* getComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchy()) continue;
            if (T* c = go.getComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    std::vector<Ref<Component>> componentRefs() const;

    // Breadth-first search of the descendants for the first with exactly this name.
    GameObject* findDescendant(const std::string& name) const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class SceneManager;

    void attach(std::unique_ptr<Component> component);
    static bool isGone(const Component& c);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children()) child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    // Runs awake/onEnable or onDisable over this subtree after its activeInHierarchy changed.
    void hierarchyActivationChanged(bool wasActive);
    void activateComponents();
    // awake (once) then onEnable (while enabled, not yet called and still active); ref
    // tells whether awake destroyed the component.
    void wake(Component& c, const Ref<Component>& ref);
    void deactivateComponents();
    void moveToScene(Scene* scene);
    void removeComponent(Component* component);

    Engine* engine_;
    Scene* scene_;
    Transform transform_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
