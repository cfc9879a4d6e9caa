#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One component of a node: a registered type name and its fields as a JSON object text,
// applied to the new component the way a record is overwritten from JSON.
struct ComponentTemplate {
    std::string type;
    std::string fields = "{}";
};

// An object tree as a package stores it. It describes objects and is never live itself;
// instantiating it creates the game objects. Rotation is in Euler degrees.
struct NodeTemplate {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentTemplate> components;
    std::vector<NodeTemplate> children;
};

}  // namespace engine
