#pragma once

#include <string>

#include "engine/core/GameEventAsset.h"

namespace Generics::Events {

class GameEventListener;

// An event asset: code raises it, enabled listener components hear it. Listeners are
// called last-registered first.
class GameEvent : public engine::GameEventAsset<GameEventListener> {
public:
    using engine::GameEventAsset<GameEventListener>::GameEventAsset;

    void Raise();
    void RaiseWithBoolean(bool value);
    void RaiseWithString(const std::string& value);
};

}  // namespace Generics::Events
