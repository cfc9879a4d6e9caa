/*
 * Passes the raise on to the given event and ignores null.
 */
#include "app/shared/AnimationEventManager.h"

void AnimationEventManager::RaiseGameEvent(Generics::Events::GameEvent* eventToRaise) {
    if (eventToRaise) eventToRaise->Raise();
}
