#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

// Sizes its rectangle to the screen turned a quarter: the width takes the screen's height
// and the height its width (the panel it sizes is shown rotated).
class MatchScreenSize : public engine::ComponentOf<MatchScreenSize> {
public:
    engine::Ref<engine::RectTransform> rt;

protected:
    void start() override;
};
