#pragma once

#include "engine/core/GameEventAsset.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

class GameEventListener;

// The toolkit's event asset: plain raising only. Listeners are called last-registered
// first.
class GameEvent : public engine::GameEventAsset<GameEventListener> {
public:
    using engine::GameEventAsset<GameEventListener>::GameEventAsset;

    void Raise();
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
