/*
 * Passes the component's enabling on to the listeners of its event.
 */
#include "app/shared/UnityEventRaiser.h"

namespace Generics::Events {

void UnityEventRaiser::onEnable() { OnEnableEvent.invoke(); }

}  // namespace Generics::Events
