/*
 * Answers whether an object may be used and how opaque it is by walking from the object itself up
 * through its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

// NaN is tested first because clamp would let it through.
void CanvasGroup::setAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

bool CanvasGroup::allowsInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject().getComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // Checked before ignoreParentGroups, so a locked group blocks even when it ignores its
            // parents.
            if (!group->interactable()) return false;
            if (group->ignoreParentGroups()) return true;
        }
    }
    return true;
}

float CanvasGroup::effectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject().getComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // Nested alphas of 0.5 and 0.5 give 0.25.
            alpha *= group->alpha();
            if (group->ignoreParentGroups()) return alpha;
        }
    }
    return alpha;
}

}  // namespace engine
