#pragma once

#include <memory>
#include <string>

#include "app/shared/BoolResponseEvent.h"
#include "app/shared/GameEvent.h"
#include "app/shared/StringResponseEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Generics::Events {

// Hears its event asset while enabled; each kind of raise reaches only its own response.
class GameEventListener : public engine::ComponentOf<GameEventListener> {
public:
    std::shared_ptr<GameEvent> Event;
    engine::Event<> Response;
    StringResponseEvent StringResponse;
    BoolResponseEvent BoolResponse;

    void OnEventRaised();
    void OnEventRaisedWithString(const std::string& s);
    void OnEventRaisedWithBool(bool b);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // The asset registered with, so that a listener whose Event was swapped while enabled
    // still leaves the asset it joined.
    std::shared_ptr<GameEvent> registered_;
};

}  // namespace Generics::Events
