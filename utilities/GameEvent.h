#pragma once

#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

class GameEventListener;

// The toolkit's event asset: plain raising only. Listeners are called last-registered
// first.
class GameEvent : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    // In registration order.
    std::vector<engine::Ref<GameEventListener>> eventListeners;

    void Raise();
    void RegisterListener(GameEventListener* listener);
    void UnregisterListener(GameEventListener* listener);

private:
    bool contains(const GameEventListener* listener) const;
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
