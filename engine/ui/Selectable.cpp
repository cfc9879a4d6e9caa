/*
 * Combines a control's own flag, its active state and the canvas groups' permission.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::allowsInteraction(*gameObject());
}

}  // namespace engine
