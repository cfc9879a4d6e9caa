#pragma once

#include "app/shared/BoolResponseEvent.h"
#include "engine/core/Component.h"

// Watches a parent of full-screen overlays and tells, through a class-wide notification,
// whether any of its direct children is showing; raised only when that changes.
class BlockingOverlayController : public engine::ComponentOf<BlockingOverlayController> {
public:
    // Made anew when a controller wakes.
    static Generics::Events::BoolResponseEvent m_OnShowOverlay;
    bool m_Blocking = false;

protected:
    void awake() override;
    void update() override;
};
