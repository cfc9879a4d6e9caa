#pragma once

#include <memory>

#include "app/shared/ThingRuntimeSet.h"
#include "engine/core/Component.h"

namespace Generics::Sets {

// A member of a set while enabled.
class Thing : public engine::ComponentOf<Thing> {
public:
    std::shared_ptr<ThingRuntimeSet> RuntimeSet;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace Generics::Sets
