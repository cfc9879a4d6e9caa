/*
 * Settles on the toggle of its own object, then gives it and the first child the default state.
 */
#include "app/screens/list/FilterableToggleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void FilterableToggleController::start() {
    if (!m_Toggle || m_Toggle->gameObject() != gameObject()) m_Toggle = getComponent<engine::Toggle>();
    if (m_Toggle) m_Toggle->setIsOn(m_OnByDefault);
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(m_OnByDefault);
}
