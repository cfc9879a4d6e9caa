#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/LineRenderer.h"

// Tints the line renderer on its object (the route line) from an HTML colour text. The line
// gets its own material, so other lines sharing the material keep their colour.
class LineColorSetter : public engine::ComponentOf<LineColorSetter> {
public:
    engine::Ref<engine::LineRenderer> line;

    // Logs "Can't parse " and the text when it does not parse.
    void OnColorChange(const std::string& hexColor);
};
