#include "utilities/GameEvent.h"

#include <algorithm>

#include "utilities/GameEventListener.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

// Walks a copy of the list from the end, calling only those still registered: a response
// may unregister itself or others without making the walk skip, repeat or run past anyone.
void GameEvent::Raise() {
    const auto snapshot = eventListeners;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        GameEventListener* listener = it->get();
        if (listener && contains(listener)) listener->OnEventRaised();
    }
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

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
