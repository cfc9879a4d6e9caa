#pragma once

#include "app/shared/GameEvent.h"
#include "engine/core/Component.h"

// Lets keyframes of animations raise event assets.
class AnimationEventManager : public engine::ComponentOf<AnimationEventManager> {
public:
    void RaiseGameEvent(Generics::Events::GameEvent* eventToRaise);
};
