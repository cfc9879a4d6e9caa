#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"

namespace engine {

// What every event asset does with its listeners, whatever it raises them with. Each asset
// family derives its own GameEvent from this with its own listener type, so an asset of one
// family never accepts a listener of another. Listeners are called last-registered first.
template <class Listener>
class GameEventAsset : public DataAsset {
public:
    using DataAsset::DataAsset;

    // In registration order.
    std::vector<Ref<Listener>> eventListeners;

    void RegisterListener(Listener* listener) {
        if (listener && !contains(listener)) eventListeners.emplace_back(listener);
    }
    void UnregisterListener(Listener* listener) {
        std::erase_if(eventListeners, [listener](const auto& ref) { return ref.get() == listener; });
    }

protected:
    // Walks a copy of the list from the end, calling only those still registered: a response
    // may unregister itself or others (disabling or destroying scene objects) without making
    // the walk skip, repeat or run past anyone.
    template <class Call>
    void raise(const Call& call) {
        const auto snapshot = eventListeners;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            Listener* listener = it->get();
            if (listener && contains(listener)) call(*listener);
        }
    }

private:
    bool contains(const Listener* listener) const {
        return std::any_of(eventListeners.begin(), eventListeners.end(),
                           [listener](const auto& ref) { return ref.get() == listener; });
    }
};

}  // namespace engine
