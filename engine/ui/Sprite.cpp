/*
 * Builds sprites from a shared texture, either covering its full size or using the given rectangle
 * as it is.
 */
#include "engine/ui/Sprite.h"

#include <utility>

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
    // Without a texture the rectangle stays empty.
    if (texture_) rect_ = Rect{0.0f, 0.0f, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pixelsPerUnit_(pixelsPerUnit) {}

}  // namespace engine
