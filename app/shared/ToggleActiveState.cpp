/*
 * Flips an image's enabled state; one on an inactive object counts as off, so it is enabled.
 */
#include "app/shared/ToggleActiveState.h"

void ToggleActiveState::Toggle() {
    if (image) image->setEnabled(!image->isActiveAndEnabled());
}
