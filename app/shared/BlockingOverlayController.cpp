/*
 * Counts the active direct children each frame and invokes the shared event when the result flips
 * between none and some.
 */
#include "app/shared/BlockingOverlayController.h"

#include "engine/core/GameObject.h"

Generics::Events::BoolResponseEvent BlockingOverlayController::m_OnShowOverlay;

void BlockingOverlayController::awake() { m_OnShowOverlay = Generics::Events::BoolResponseEvent{}; }

void BlockingOverlayController::update() {
    int showing = 0;
    for (engine::Transform* child : transform().children()) {
        if (child->gameObject().activeSelf()) ++showing;
    }
    const bool blocking = showing > 0;
    // Going from one overlay to two leaves the flag true, so nothing is invoked.
    if (blocking == m_Blocking) return;
    m_Blocking = blocking;
    m_OnShowOverlay.invoke(blocking);
}
