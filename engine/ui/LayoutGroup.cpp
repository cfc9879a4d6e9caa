/*
 * Places a group's active children in a row or column by moving a cursor from the leading padding
 * past each child. One routine serves both directions, with along and across as vector indices (0
 * is x, 1 is y). setLayout never resizes the group itself; preferredSize reports what the children
 * would need.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::vector<RectTransform*> laidOutChildren(const Transform& parent) {
    std::vector<RectTransform*> out;
    for (Transform* child : parent.children()) {
        // Inactive children leave no gap.
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rt = child->gameObject().getComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}
}  // namespace

void LayoutGroup::setLayout() {
    auto* own = getComponent<RectTransform>();
    if (!own) return;
    const int along = vertical_ ? 1 : 0;
    const int across = 1 - along;
    const glm::vec2 area = own->size();
    const float acrossSpace = vertical_ ? area.x - padding_.left - padding_.right : area.y - padding_.top - padding_.bottom;
    float cursor = vertical_ ? padding_.top : padding_.left;
    for (RectTransform* child : laidOutChildren(transform())) {
        child->setAnchorMin({0.0f, 1.0f});
        child->setAnchorMax({0.0f, 1.0f});
        if (controlAcross_) {
            glm::vec2 s = child->sizeDelta();
            s[across] = acrossSpace;
            child->setSizeDelta(s);
        }
        // Read after the anchors and sizeDelta are set, since the size can depend on both.
        const glm::vec2 size = child->size();
        // Offset of the child's top-left corner from the group's top-left corner, y down.
        const glm::vec2 topLeft = vertical_ ? glm::vec2(padding_.left, cursor) : glm::vec2(cursor, padding_.top);
        const glm::vec2 pivot = child->pivot();
        // Anchored positions run y up from the top-left anchor to the child's pivot. A 100 by 40
        // child with a centred pivot and topLeft (10, 20) goes to (10 + 50, -20 - 20) = (60, -40).
        child->setAnchoredPosition({topLeft.x + pivot.x * size.x, -topLeft.y - (1.0f - pivot.y) * size.y});
        cursor += size[along] + spacing_;
    }
}

glm::vec2 LayoutGroup::preferredSize() const {
    const int along = vertical_ ? 1 : 0;
    const int across = 1 - along;
    glm::vec2 total(0.0f);
    int count = 0;
    for (RectTransform* child : laidOutChildren(transform())) {
        const glm::vec2 size = child->size();
        total[along] += size[along];
        total[across] = std::max(total[across], size[across]);
        ++count;
    }
    // Spacing lies only between children: three of 50 with spacing 10 need 150 + 20 = 170 before
    // padding.
    if (count > 1) total[along] += spacing_ * static_cast<float>(count - 1);
    return total + glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
}

}  // namespace engine
