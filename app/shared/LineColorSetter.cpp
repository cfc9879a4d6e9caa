/*
 * Parses a colour text and writes it to the material of the line renderer beside it, looked up
 * anew each time.
 */
#include "app/shared/LineColorSetter.h"

#include "engine/core/Log.h"
#include "engine/ui/ColorUtility.h"

void LineColorSetter::OnColorChange(const std::string& hexColor) {
    engine::Color color;
    if (!engine::ColorUtility::tryParseHtmlString(hexColor, color)) {
        engine::Log::error("Can't parse " + hexColor);
        return;
    }
    line = getComponent<engine::LineRenderer>();
    if (line) line->material().setColor(color);
}
