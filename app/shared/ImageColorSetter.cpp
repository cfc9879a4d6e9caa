/*
 * Tints the image beside it with a colour parsed from text; bad text or a missing image leaves
 * things unchanged.
 */
#include "app/shared/ImageColorSetter.h"

#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"

void ImageColorSetter::OnChangeColor(const std::string& hexColor) {
    engine::Color color;
    if (!engine::ColorUtility::tryParseHtmlString(hexColor, color)) return;
    auto* image = getComponent<engine::Image>();
    if (!image) return;
    if (maintainAlpha) color.a = image->color().a;
    image->setColor(color);
}
