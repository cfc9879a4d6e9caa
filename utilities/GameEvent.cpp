/*
 * Raises the event by handing the base class a call to OnEventRaised.
 */
#include "utilities/GameEvent.h"

#include "utilities/GameEventListener.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

void GameEvent::Raise() {
    raise([](GameEventListener& l) { l.OnEventRaised(); });
}

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
