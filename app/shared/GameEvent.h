#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"

namespace Generics::Events {

class GameEventListener;

// An event asset: code raises it, enabled listener components hear it. Listeners are
// called last-registered first.
class GameEvent : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    // In registration order.
    std::vector<engine::Ref<GameEventListener>> eventListeners;

    void Raise();
    void RaiseWithBoolean(bool value);
    void RaiseWithString(const std::string& value);

    void RegisterListener(GameEventListener* listener);
    void UnregisterListener(GameEventListener* listener);

private:
    template <class Call> void raise(const Call& call);
    bool contains(const GameEventListener* listener) const;
};

}  // namespace Generics::Events
