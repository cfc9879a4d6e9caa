#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "utilities/GameEvent.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

// Hears its event asset while enabled.
class GameEventListener : public engine::ComponentOf<GameEventListener> {
public:
    std::shared_ptr<GameEvent> Event;
    engine::Event<> Response;

    void OnEventRaised();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // The asset registered with, so that a listener whose Event was swapped while enabled
    // still leaves the asset it joined.
    std::shared_ptr<GameEvent> registered_;
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
