#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/packages/NodeTemplate.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// An object template of a loaded content package. It is data, not a live object: its node
// tree may be changed (a caller may scale the root before placing it) and instantiate
// creates the game objects, with every field set before any component wakes. Objects made
// from it are remembered by the package, which destroys them when it is unloaded with its
// objects; after that the template makes nothing.
class ObjectTemplate : public Object {
public:
    using Instances = std::vector<Ref<GameObject>>;

    ObjectTemplate(std::string name, NodeTemplate root, std::string packageName, std::weak_ptr<Instances> instances);

    NodeTemplate root;

    const std::string& packageName() const { return packageName_; }
    bool isUnloaded() const { return unloaded_; }

    // The new root object, under parent when given (its local pose is the template's);
    // null after the package was unloaded with its objects.
    GameObject* instantiate(Engine& engine, Transform* parent = nullptr) const;

    // Builds one node tree; components of types nobody registered are skipped with a
    // warning naming the package. Used for templates and for the scenes of a package.
    static GameObject* build(Engine& engine, const NodeTemplate& node, Transform* parent, const std::string& packageName);

private:
    friend class ContentPackage;
    std::string packageName_;
    std::weak_ptr<Instances> instances_;
    bool unloaded_ = false;
};

}  // namespace engine
