#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A UI image: a sprite tinted by a colour, drawn partly when its fill amount is below 1
// (progress bars, radial timers). Shown while the component is enabled.
class Image : public ComponentOf<Image> {
public:
    // Whether a pointer over it counts as over the interface (the UI raycast's targets).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number reads as empty.
    void setFillAmount(float amount);

private:
    Color color_;
    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1.0f;
    bool raycastTarget_ = true;
};

}  // namespace engine
