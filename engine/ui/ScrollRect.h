#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

// A viewport onto a larger content rectangle that the user scrolls. Normalized positions
// run from 0 (left, bottom) to 1 (right, top) of the part of the content that does not
// fit; along an axis where the content fits there is nothing to scroll and the position
// reads 0. The viewport is its own rectangle unless one is set.
class ScrollRect : public ComponentOf<ScrollRect> {
public:
    Event<glm::vec2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* content) { content_ = content; }
    RectTransform* viewport() const;
    void setViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }

    glm::vec2 normalizedPosition() const;
    // Moves the content; raises onValueChanged when it moved.
    void setNormalizedPosition(glm::vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

    // A user's drag by delta viewport units along the enabled axes, kept inside the
    // content (positive y moves the content up, showing what is further down).
    void scroll(glm::vec2 delta);

private:
    // The content's rectangle in the viewport's space.
    Rect contentInViewport() const;
    void moveContent(glm::vec2 viewportDelta);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
};

}  // namespace engine
