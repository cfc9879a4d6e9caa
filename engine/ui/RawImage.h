#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/media/Texture.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"

namespace engine {

// A UI element showing a whole texture (or the part in uvRect), tinted by a colour. The
// texture is shared: it lives while some image, material or caller still holds it.
class RawImage : public ComponentOf<RawImage> {
public:
    // Whether a pointer over it counts as over the interface (the UI raycast's targets).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    const Rect& uvRect() const { return uvRect_; }
    void setUvRect(const Rect& r) { uvRect_ = r; }

private:
    std::shared_ptr<Texture> texture_;
    Color color_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
};

}  // namespace engine
