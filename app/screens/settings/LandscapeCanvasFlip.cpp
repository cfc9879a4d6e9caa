/*
 * Sets its own rectangle once, on waking, from the canvas size with the axes crossed; later
 * changes of the canvas are not followed.
 */
#include "app/screens/settings/LandscapeCanvasFlip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

void LandscapeCanvasFlip::awake() {
    // A transform assigned beforehand wins over the search through the parents.
    if (!canvasTransform) {
        if (auto* canvas = getComponentInParent<engine::Canvas>(true)) {
            canvasTransform = canvas->gameObject()->getComponent<engine::RectTransform>();
        }
    }
    auto* own = getComponent<engine::RectTransform>();
    if (!canvasTransform || !own) return;
    const glm::vec2 size = canvasTransform->size();
    // A canvas of 1080 by 1920 gives this element a width of 1920 and a height of 1080.
    own->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.y);
    own->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.x);
}
