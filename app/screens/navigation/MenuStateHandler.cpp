/*
 * Swaps the two menu images by enabling one and disabling the other, and on closing also
 * deactivates this object's direct children.
 */
#include "app/screens/navigation/MenuStateHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void MenuStateHandler::OnMenuToggle(bool state) {
    if (notShowing) notShowing->setEnabled(!state);
    if (showing) showing->setEnabled(state);
    if (state) return;
    for (engine::Transform* child : gameObject()->transform().children()) child->gameObject().setActive(false);
}
