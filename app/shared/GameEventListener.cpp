/*
 * Forwards each kind of raise to its own bindable response, together with its value if it has one.
 */
#include "app/shared/GameEventListener.h"

namespace Generics::Events {

void GameEventListener::OnEventRaised() { Response.invoke(); }

void GameEventListener::OnEventRaisedWithString(const std::string& s) { StringResponse.invoke(s); }

void GameEventListener::OnEventRaisedWithBool(bool b) { BoolResponse.invoke(b); }

}  // namespace Generics::Events
