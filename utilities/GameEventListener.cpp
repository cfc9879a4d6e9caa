#include "utilities/GameEventListener.h"

#include "engine/core/Log.h"

namespace RerivavOveda::Utilities::SOArchitecture::Events {

void GameEventListener::onEnable() {
    if (!Event) {
        engine::Log::warning("GameEventListener has no event to listen to", this);
        return;
    }
    registered_ = Event;
    registered_->RegisterListener(this);
}

void GameEventListener::onDisable() {
    if (registered_) registered_->UnregisterListener(this);
    registered_.reset();
}

void GameEventListener::OnEventRaised() { Response.invoke(); }

}  // namespace RerivavOveda::Utilities::SOArchitecture::Events
