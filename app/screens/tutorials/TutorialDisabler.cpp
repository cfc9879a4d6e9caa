/*
 * Checks once, on waking, and deactivates its object without a container or tutorials.
 */
#include "app/screens/tutorials/TutorialDisabler.h"

#include "engine/core/GameObject.h"

void TutorialDisabler::awake() {
    if (!container || container->GetTutorials().empty()) gameObject()->setActive(false);
}
