#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

// Keeps an element landscape-sized inside a portrait canvas: the screen turned a quarter,
// less a 75-pixel margin, in canvas units.
class LandscapeUIHelper : public engine::ComponentOf<LandscapeUIHelper> {
public:
    engine::Ref<engine::Canvas> c;

protected:
    void start() override;
    void update() override;
};
