#pragma once

#include <string>
#include <vector>

#include "engine/ui/AnimatorState.h"
#include "engine/ui/AnimatorStateTransition.h"

namespace engine {

// One state machine of a controller. The default state is entered first (the first state
// when defaultState is empty); transitions from any state are checked before those of the
// current state.
struct AnimatorControllerLayer {
    std::string name;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
};

}  // namespace engine
