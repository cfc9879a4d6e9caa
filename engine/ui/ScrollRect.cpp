/*
 * Scrolls by moving the content's transform while the viewport stays put. Each read or move
 * measures both rectangles in the viewport's local space and works out per axis how much of the
 * content is hidden. No scroll offset is stored, so positions follow from the transforms alone.
 * The two moving methods end in moveContent, which also raises the event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::viewport() const {
    if (viewport_) return viewport_.get();
    return getComponent<RectTransform>();
}

Rect ScrollRect::contentInViewport() const {
    RectTransform* view = viewport();
    if (!content_ || !view) return {};
    // Two opposite corners describe the rectangle only while the content is not rotated relative
    // to the viewport.
    const auto corners = content_->worldCorners();
    const glm::vec3 lo = view->transform().inverseTransformPoint(corners[0]);
    const glm::vec3 hi = view->transform().inverseTransformPoint(corners[2]);
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 ScrollRect::normalizedPosition() const {
    RectTransform* view = viewport();
    if (!content_ || !view) return glm::vec2(0.0f);
    const Rect c = contentInViewport();
    const Rect v = view->rect();
    glm::vec2 out(0.0f);
    for (int i = 0; i < 2; ++i) {
        const float hidden = c.size()[i] - v.size()[i];
        // With a view from 0 to 100 and content 300 long starting at -50, hidden is 200 and the
        // position 50 / 200 = 0.25.
        if (hidden > 0.0f) out[i] = (v.min()[i] - c.min()[i]) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(glm::vec2 position) {
    RectTransform* view = viewport();
    if (!content_ || !view) return;
    const Rect c = contentInViewport();
    const Rect v = view->rect();
    glm::vec2 delta(0.0f);
    const bool axes[2] = {horizontal_, vertical_};
    for (int i = 0; i < 2; ++i) {
        const float hidden = c.size()[i] - v.size()[i];
        // std::clamp lets NaN through, which would end up in the content's position. A skipped
        // axis keeps a zero delta.
        if (!axes[i] || hidden <= 0.0f || std::isnan(position[i])) continue;
        const float wanted = v.min()[i] - std::clamp(position[i], 0.0f, 1.0f) * hidden;
        delta[i] = wanted - c.min()[i];
    }
    moveContent(delta);
}

void ScrollRect::scroll(glm::vec2 delta) {
    RectTransform* view = viewport();
    if (!content_ || !view) return;
    const Rect c = contentInViewport();
    const Rect v = view->rect();
    glm::vec2 allowed(0.0f);
    const bool axes[2] = {horizontal_, vertical_};
    for (int i = 0; i < 2; ++i) {
        const float hidden = c.size()[i] - v.size()[i];
        if (!axes[i] || hidden <= 0.0f || std::isnan(delta[i])) continue;
        // Content min may move between v.min - hidden and v.min.
        const float target = std::clamp(c.min()[i] + delta[i], v.min()[i] - hidden, v.min()[i]);
        // With a range of -200 to 0, content at -50 dragged by 80 stops at 0, so only 50 is
        // applied.
        allowed[i] = target - c.min()[i];
    }
    moveContent(allowed);
}

// Callers have already checked that the content and the viewport exist.
void ScrollRect::moveContent(glm::vec2 viewportDelta) {
    if (viewportDelta == glm::vec2(0.0f)) return;
    const Transform& view = viewport()->transform();
    // Subtracting the transformed origin cancels the viewport's translation and leaves its
    // rotation and scale.
    const glm::vec3 worldDelta = view.transformPoint({viewportDelta, 0.0f}) - view.transformPoint(glm::vec3(0.0f));
    content_->transform().setPosition(content_->transform().position() + worldDelta);
    onValueChanged.invoke(normalizedPosition());
}

}  // namespace engine
