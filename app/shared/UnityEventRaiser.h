#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Generics::Events {

// Raises its event each time it is enabled.
class UnityEventRaiser : public engine::ComponentOf<UnityEventRaiser> {
public:
    engine::Event<> OnEnableEvent;

protected:
    void onEnable() override;
};

}  // namespace Generics::Events
