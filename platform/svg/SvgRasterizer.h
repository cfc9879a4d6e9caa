#pragma once

#include <memory>
#include <string>

#include "engine/media/Texture.h"
#include "engine/ui/Sprite.h"
#include "platform/svg/SvgDocument.h"

namespace platform {

// Draws an SVG drawing into pixels with librsvg on a cairo image surface, one pixel per
// SVG unit at its own size (width and height, or the view box when they are missing).
class SvgRasterizer {
public:
    // Nothing when librsvg refuses the drawing or it has no size; the reason goes to *error.
    static std::shared_ptr<engine::Texture> rasterize(const SvgDocument& svg, std::string* error = nullptr);
    // The whole picture as a sprite with its centre as pivot.
    static std::shared_ptr<engine::Sprite> toSprite(const SvgDocument& svg, float pixelsPerUnit = 100.0f,
                                                    std::string* error = nullptr);
};

}  // namespace platform
