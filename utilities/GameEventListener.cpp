/*
 * Answers a raised event by invoking the listener's own Response.
 */
#include "utilities/GameEventListener.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

void GameEventListener::OnEventRaised() { Response.invoke(); }

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
