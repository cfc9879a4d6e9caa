#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// Shows or hides an image from a control.
class ToggleActiveState : public engine::ComponentOf<ToggleActiveState> {
public:
    engine::Ref<engine::Image> image;

    // Enables the image unless it is active and enabled; then disables it.
    void Toggle();
};
