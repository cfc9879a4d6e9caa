/*
 * Gathers the colour setters found under a row and recolours them, once while collecting and again
 * on later calls, from one colour text.
 */
#include "app/shared/ScreenColors.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ColorUtility.h"

std::string ScreenColors::colorText(const engine::Color& color) {
    return "#" + engine::ColorUtility::toHtmlStringRGB(color);
}

void ScreenColors::collect(engine::GameObject& row, ImageSetters& images, TextSetters& texts, const std::string& color) {
    // Collecting appends and never clears, so a row collected twice has its setters in the lists
    // twice.
    for (ImageColorSetter* setter : row.getComponentsInChildren<ImageColorSetter>(true)) {
        images.emplace_back(setter);
        setter->OnChangeColor(color);
    }
    for (TextColorSetter* setter : row.getComponentsInChildren<TextColorSetter>(true)) {
        texts.emplace_back(setter);
        setter->OnChangeColor(color);
    }
}

void ScreenColors::apply(const ImageSetters& images, const TextSetters& texts, const std::string& color) {
    for (const auto& setter : images) {
        // A row may be gone by the time its colour changes; its Ref then tests false and is passed
        // over.
        if (setter) setter->OnChangeColor(color);
    }
    for (const auto& setter : texts) {
        if (setter) setter->OnChangeColor(color);
    }
}
