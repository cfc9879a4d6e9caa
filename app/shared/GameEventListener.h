#pragma once

#include <string>

#include "app/shared/BoolResponseEvent.h"
#include "app/shared/GameEvent.h"
#include "app/shared/StringResponseEvent.h"
#include "engine/core/Event.h"
#include "engine/core/GameEventListenerOf.h"

namespace Generics::Events {

// Hears its event asset while enabled; each kind of raise reaches only its own response.
class GameEventListener : public engine::GameEventListenerOf<GameEventListener, GameEvent> {
public:
    engine::Event<> Response;
    StringResponseEvent StringResponse;
    BoolResponseEvent BoolResponse;

    void OnEventRaised();
    void OnEventRaisedWithString(const std::string& s);
    void OnEventRaisedWithBool(bool b);
};

}  // namespace Generics::Events
