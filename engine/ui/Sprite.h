#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/media/Texture.h"

namespace engine {

// A rectangle of a texture shown by UI images. The texture is shared: several sprites
// may cut from one atlas.
class Sprite : public Object {
public:
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    Sprite() = default;
    // The whole texture.
    explicit Sprite(std::shared_ptr<Texture> texture);
    Sprite(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
