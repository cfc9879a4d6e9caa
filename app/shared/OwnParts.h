#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Object templates are copied without remapping the references inside them, so a copy's
// references still name the template's parts. A component of a copy takes its own parts
// by name when it wakes.
class OwnParts {
public:
    // The component of the part named name in within's tree (the owner's own by default),
    // unless ref already is one of the owner's.
    template <class T>
    static void take(engine::Component& owner, engine::Ref<T>& ref, std::string_view name,
                     engine::GameObject* within = nullptr) {
        if (ref && ref->transform().isChildOf(owner.transform())) return;
        engine::GameObject* root = within ? within : owner.gameObject();
        engine::GameObject* part = root ? root->findDescendant(std::string(name)) : nullptr;
        ref = part ? part->getComponent<T>() : nullptr;
    }
};
