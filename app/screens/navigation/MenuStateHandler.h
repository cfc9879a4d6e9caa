#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// The menu button's look: one image while the menu shows, the other while it does not.
class MenuStateHandler : public engine::ComponentOf<MenuStateHandler> {
public:
    engine::Ref<engine::Image> showing;
    engine::Ref<engine::Image> notShowing;

    void OnMenuToggle(bool state);
};
