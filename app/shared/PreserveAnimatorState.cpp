/*
 * Sets the flag once, at start; without an animator nothing happens.
 */
#include "app/shared/PreserveAnimatorState.h"

#include "engine/ui/Animator.h"

void PreserveAnimatorState::start() {
    if (auto* animator = getComponent<engine::Animator>()) animator->setKeepAnimatorStateOnDisable(true);
}
