#pragma once

#include <string>

#include "engine/core/Component.h"

// Recolours the UI image on its object from an HTML colour text (the app's branding
// colours arrive as events); a text that does not parse changes nothing.
class ImageColorSetter : public engine::ComponentOf<ImageColorSetter> {
public:
    // Keep the image's own alpha instead of the parsed one.
    bool maintainAlpha = false;

    void OnChangeColor(const std::string& hexColor);
};
