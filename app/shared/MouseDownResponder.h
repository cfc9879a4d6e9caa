#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/MouseDownHandler.h"

// Raises its event when the user presses on its object's collider.
class MouseDownResponder : public engine::ComponentOf<MouseDownResponder>, public engine::MouseDownHandler {
public:
    engine::Event<> m_OnMouseDown;

    void onMouseDown() override { m_OnMouseDown.invoke(); }
};
