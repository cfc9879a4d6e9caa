/*
 * Offers three ways to raise one event asset; each hands the inherited raise() a lambda that calls
 * the matching listener method, with the value where there is one.
 */
#include "app/shared/GameEvent.h"

#include "app/shared/GameEventListener.h"

namespace Generics::Events {

void GameEvent::Raise() {
    raise([](GameEventListener& l) { l.OnEventRaised(); });
}

void GameEvent::RaiseWithBoolean(bool value) {
    raise([value](GameEventListener& l) { l.OnEventRaisedWithBool(value); });
}

void GameEvent::RaiseWithString(const std::string& value) {
    raise([&value](GameEventListener& l) { l.OnEventRaisedWithString(value); });
}

}  // namespace Generics::Events
