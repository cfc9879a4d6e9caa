#include "app/shared/GameEvent.h"

#include <algorithm>

#include "app/shared/GameEventListener.h"

namespace Generics::Events {

// Walks a copy of the list from the end, calling only those still registered: a response
// may unregister itself or others (disabling or destroying scene objects) without making
// the walk skip, repeat or run past anyone.
template <class Call> void GameEvent::raise(const Call& call) {
    const auto snapshot = eventListeners;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        GameEventListener* listener = it->get();
        if (listener && contains(listener)) call(*listener);
    }
}

void GameEvent::Raise() {
    raise([](GameEventListener& l) { l.OnEventRaised(); });
}

void GameEvent::RaiseWithBoolean(bool value) {
    raise([value](GameEventListener& l) { l.OnEventRaisedWithBool(value); });
}

void GameEvent::RaiseWithString(const std::string& value) {
    raise([&value](GameEventListener& l) { l.OnEventRaisedWithString(value); });
}

bool GameEvent::contains(const GameEventListener* listener) const {
    return std::any_of(eventListeners.begin(), eventListeners.end(),
                       [listener](const auto& ref) { return ref.get() == listener; });
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (listener && !contains(listener)) eventListeners.emplace_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    std::erase_if(eventListeners, [listener](const auto& ref) { return ref.get() == listener; });
}

}  // namespace Generics::Events
