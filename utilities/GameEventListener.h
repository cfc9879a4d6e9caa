#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameEventListenerOf.h"
#include "utilities/GameEvent.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

// Hears its event asset while enabled.
class GameEventListener : public engine::GameEventListenerOf<GameEventListener, GameEvent> {
public:
    engine::Event<> Response;

    void OnEventRaised();
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
