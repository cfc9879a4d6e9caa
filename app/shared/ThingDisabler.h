#pragma once

#include <memory>

#include "app/shared/ThingRuntimeSet.h"
#include "engine/core/Component.h"

namespace Generics::Sets {

// Switches off the scene objects of a set's members.
class ThingDisabler : public engine::ComponentOf<ThingDisabler> {
public:
    std::shared_ptr<ThingRuntimeSet> Set;

    // Deactivates every member's scene object; the set is empty afterwards.
    void DisableAll();
    // Deactivates the scene object of one member picked at random; nothing on an empty set.
    void DisableRandom();
};

}  // namespace Generics::Sets
