/*
 * Derives UI rectangles on demand from anchors, pivot and size delta. No result is cached, so
 * size() climbs from one ancestor rectangle to the next up to the root on each call. The size
 * feeds the local rectangle, which in turn feeds the children's anchor reference point and the
 * world corners.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* r = t->gameObject().getComponent<RectTransform>()) return r;
    }
    return nullptr;
}

glm::vec2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->size() : glm::vec2(0.0f);
    // A parent 400 wide with anchors 0.25 to 0.75 and a delta of 20 gives 400 * 0.5 + 20 = 220;
    // equal anchors leave just the delta.
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const glm::vec2 s = size();
    return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float value) {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->size() : glm::vec2(0.0f);
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // Solves size() for the delta, so it holds for the parent's size at this moment; a later
    // parent resize still stretches the element.
    sizeDelta_[i] = value - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
}

glm::vec2 RectTransform::anchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect pr = parent->rect();
    // The pivot picks the point between the anchors; when they are equal it has no effect.
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + pr.size() * anchor;
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition()) - anchorReference();
}

void RectTransform::setAnchoredPosition(glm::vec2 position) {
    const glm::vec2 p = anchorReference() + position;
    transform().setLocalPosition({p.x, p.y, transform().localPosition().z});
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.xMin(), r.yMin(), 0.0f}), t.transformPoint({r.xMin(), r.yMax(), 0.0f}),
            t.transformPoint({r.xMax(), r.yMax(), 0.0f}), t.transformPoint({r.xMax(), r.yMin(), 0.0f})};
}

}  // namespace engine
