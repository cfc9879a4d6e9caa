/*
 * Gives a rectangle the swapped screen sides once, at start; a rectangle already set in rt is used
 * before looking one up.
 */
#include "app/shared/MatchScreenSize.h"

#include "engine/ui/Screen.h"

void MatchScreenSize::start() {
    if (!rt) rt = getComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Screen& screen = engine::Screen::of(engine());
    rt->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, static_cast<float>(screen.height()));
    rt->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, static_cast<float>(screen.width()));
}
