/*
 * Creates game objects from a node tree. instantiate wraps build for templates, adding the
 * unloaded check and the record of what was made, while the scene builders of a package call build
 * directly. build recurses from parent to children inside awake batches, so components wake only
 * once the tree is complete.
 */
#include "engine/packages/ObjectTemplate.h"

#include <fmt/format.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/packages/ComponentRegistry.h"

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name, NodeTemplate rootNode, std::string packageName,
                               std::weak_ptr<Instances> instances)
    : Object(std::move(name)), root(std::move(rootNode)), packageName_(std::move(packageName)),
      instances_(std::move(instances)) {}

GameObject* ObjectTemplate::instantiate(Engine& engine, Transform* parent) const {
    if (unloaded_) {
        Log::error(fmt::format("[ContentPackage] Cannot instantiate '{}': package '{}' was unloaded", name(), packageName_));
        return nullptr;
    }
    Ref<GameObject> made;
    {
        // Held as a reference before anything wakes: an awake may destroy the object.
        auto batch = engine.beginAwakeBatch();
        made = build(engine, root, parent, packageName_);
    }
    // Entries whose object is gone are dropped on each call, so the list does not grow with
    // destroyed objects. If the list itself is gone with its package, the object is still made but
    // not recorded.
    if (auto instances = instances_.lock()) {
        std::erase_if(*instances, [](const Ref<GameObject>& r) { return !r; });
        instances->push_back(made);
    }
    return made.get();
}

GameObject* ObjectTemplate::build(Engine& engine, const NodeTemplate& node, Transform* parent,
                                  const std::string& packageName) {
    auto batch = engine.beginAwakeBatch();
    GameObject* go = engine.createGameObject(node.name, parent);
    // Inactive before any component is added, so none of them wakes in between.
    go->setActive(node.active);
    go->setTag(node.tag);
    Transform& t = go->transform();
    t.setLocalPosition(node.position);
    // Degrees become radians, then a quaternion: (0, 90, 0) gives about 0.707 for both w and y.
    t.setLocalRotation(glm::quat(glm::radians(node.rotation)));
    t.setLocalScale(node.scale);
    for (const ComponentTemplate& c : node.components) {
        if (!ComponentRegistry::create(c.type, *go, c.fields)) {
            Log::warning(fmt::format("[ContentPackage] Unknown component type '{}' on '{}' in package '{}': skipped", c.type,
                                     node.name, packageName),
                         go);
        }
    }
    // Children attach to this node's transform once its pose is set and its components are added;
    // an unknown component type does not stop them.
    for (const NodeTemplate& child : node.children) build(engine, child, &t, packageName);
    return go;
}

}  // namespace engine
