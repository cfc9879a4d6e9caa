/*
 * Resizes a rectangle to hold a width-to-height ratio, either deriving one side from the other or
 * deriving both from the parent's area. Both setters store their value and then go through apply,
 * which does nothing while the component is disabled.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void AspectRatioFitter::setAspectMode(AspectMode mode) {
    mode_ = mode;
    apply();
}

void AspectRatioFitter::setAspectRatio(float ratio) {
    ratio_ = ratio;
    apply();
}

void AspectRatioFitter::apply() {
    if (!gameObject() || !enabled() || mode_ == AspectMode::None) return;
    // Written as a negated comparison so that NaN, which compares false, is rejected too.
    if (!(ratio_ > 0.0f) || !std::isfinite(ratio_)) return;
    auto* rt = getComponent<RectTransform>();
    if (!rt) return;
    using Axis = RectTransform::Axis;
    const glm::vec2 size = rt->size();
    switch (mode_) {
        case AspectMode::WidthControlsHeight:
            rt->setSizeWithCurrentAnchors(Axis::Vertical, size.x / ratio_);
            break;
        case AspectMode::HeightControlsWidth:
            rt->setSizeWithCurrentAnchors(Axis::Horizontal, size.y * ratio_);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            RectTransform* parent = rt->parentRect();
            if (!parent) return;
            const glm::vec2 area = parent->size();
            if (area.y <= 0.0f) return;
            // For a 200x100 parent and ratio 1, fitting takes the height and gives 100x100;
            // enveloping takes the width and gives 200x200.
            const bool byWidth = (area.x / area.y > ratio_) == (mode_ == AspectMode::EnvelopeParent);
            const glm::vec2 wanted = byWidth ? glm::vec2(area.x, area.x / ratio_) : glm::vec2(area.y * ratio_, area.y);
            rt->setAnchorMin(glm::vec2(0.0f));
            rt->setAnchorMax(glm::vec2(1.0f));
            // With the anchors on the parent's corners, the size delta is relative to the parent:
            // 100x100 in 200x100 needs (-100, 0).
            rt->setSizeDelta(wanted - area);
            rt->setAnchoredPosition(glm::vec2(0.0f));
            break;
        }
        case AspectMode::None:
            break;
    }
}

}  // namespace engine
