#include "app/shared/GameEventListener.h"

#include "engine/core/Log.h"

namespace Generics::Events {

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

void GameEventListener::OnEventRaisedWithString(const std::string& s) { StringResponse.invoke(s); }

void GameEventListener::OnEventRaisedWithBool(bool b) { BoolResponse.invoke(b); }

}  // namespace Generics::Events
