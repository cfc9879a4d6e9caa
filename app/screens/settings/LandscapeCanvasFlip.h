#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

// Sizes an element to its canvas turned a quarter: width and height swapped.
class LandscapeCanvasFlip : public engine::ComponentOf<LandscapeCanvasFlip> {
public:
    engine::Ref<engine::RectTransform> canvasTransform;

protected:
    void awake() override;
};
