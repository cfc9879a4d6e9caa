#pragma once

#include <memory>

#include "app/shared/ThingRuntimeSet.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace Generics::Sets {

// Shows how many members a set has, refreshed on the first frame after the count changes.
class ThingMonitor : public engine::ComponentOf<ThingMonitor> {
public:
    std::shared_ptr<ThingRuntimeSet> Set;
    engine::Ref<engine::TextLabel> Text;
    int previousCount = -1;

protected:
    void onEnable() override;
    void update() override;

private:
    void UpdateText();
    int count() const;
};

}  // namespace Generics::Sets
