#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children laid out left to right.
class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, LayoutGroup> {
public:
    HorizontalLayoutGroup() : ComponentOf<HorizontalLayoutGroup, LayoutGroup>(false) {}
};

}  // namespace engine
