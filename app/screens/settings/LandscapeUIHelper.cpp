#include "app/screens/settings/LandscapeUIHelper.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

void LandscapeUIHelper::start() {
    // The root canvas: the outermost one above this element.
    for (engine::Transform* at = &gameObject()->transform(); at; at = at->parent()) {
        if (auto* canvas = at->gameObject().getComponent<engine::Canvas>()) c = canvas;
    }
}

void LandscapeUIHelper::update() {
    auto* own = getComponent<engine::RectTransform>();
    // A scale factor of 0 or less would give an infinite or negative size: keep the size.
    if (!own || !c || c->scaleFactor() <= 0.0f) return;
    const engine::Screen& screen = engine::Screen::of(engine());
    const float scale = c->scaleFactor();
    own->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                   static_cast<float>(screen.height() - 75) / scale);
    own->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                   static_cast<float>(screen.width() - 75) / scale);
}
