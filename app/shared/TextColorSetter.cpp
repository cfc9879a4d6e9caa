/*
 * Parses the colour text first and touches the label only when that succeeds; an object without a
 * label is left alone.
 */
#include "app/shared/TextColorSetter.h"

#include "engine/ui/ColorUtility.h"
#include "engine/ui/TextLabel.h"

void TextColorSetter::OnChangeColor(const std::string& hexColor) {
    engine::Color color;
    if (!engine::ColorUtility::tryParseHtmlString(hexColor, color)) return;
    if (auto* label = getComponent<engine::TextLabel>()) label->setColor(color);
}
