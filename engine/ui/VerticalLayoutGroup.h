#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children laid out top to bottom.
class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, LayoutGroup> {
public:
    VerticalLayoutGroup() : ComponentOf<VerticalLayoutGroup, LayoutGroup>(true) {}
};

}  // namespace engine
