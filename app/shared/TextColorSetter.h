#pragma once

#include <string>

#include "engine/core/Component.h"

// Recolours the text label on its object from an HTML colour text, alpha included; a text
// that does not parse changes nothing.
class TextColorSetter : public engine::ComponentOf<TextColorSetter> {
public:
    void OnChangeColor(const std::string& hexColor);
};
