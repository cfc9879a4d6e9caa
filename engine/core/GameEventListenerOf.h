#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

// A component that is registered with its event asset while enabled. Derived is the
// family's listener and Asset that family's event, whose RegisterListener takes a Derived*.
template <class Derived, class Asset>
class GameEventListenerOf : public ComponentOf<Derived> {
public:
    std::shared_ptr<Asset> Event;

protected:
    void onEnable() override {
        if (!Event) {
            Log::warning("GameEventListener has no event to listen to", this);
            return;
        }
        registered_ = Event;
        registered_->RegisterListener(static_cast<Derived*>(this));
    }

    void onDisable() override {
        if (registered_) registered_->UnregisterListener(static_cast<Derived*>(this));
        registered_.reset();
    }

private:
    // The asset registered with, so that a listener whose Event was swapped while enabled
    // still leaves the asset it joined.
    std::shared_ptr<Asset> registered_;
};

}  // namespace engine
