#pragma once

#include <string>
#include <vector>

#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextColorSetter.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
struct Color;
}

// The colour setters of the rows a list screen creates: collected per row (inactive ones
// included) into the screen's two lists and recoloured together.
class ScreenColors {
public:
    using ImageSetters = std::vector<engine::Ref<ImageColorSetter>>;
    using TextSetters = std::vector<engine::Ref<TextColorSetter>>;

    // "#" + the colour as six hexadecimal digits (the container's default colour is how
    // the screens give it).
    static std::string colorText(const engine::Color& color);
    // Adds the row's setters to the lists and gives them color.
    static void collect(engine::GameObject& row, ImageSetters& images, TextSetters& texts, const std::string& color);
    // Passes color to every setter still there.
    static void apply(const ImageSetters& images, const TextSetters& texts, const std::string& color);
};
