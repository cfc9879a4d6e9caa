#pragma once

#include <string>
#include <vector>

#include "engine/ui/AnimatorCondition.h"

namespace engine {

// Leaves a state for destinationState once every condition holds and, with an exit time,
// once the state has played that far (normalized: 1 is the end of its motion). A transition
// without conditions and without exit time is taken on the next evaluation.
struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Only read for transitions from any state: whether the current state may be re-entered.
    bool canTransitionToSelf = true;
};

}  // namespace engine
