#pragma once

#include <string>
#include <vector>

#include "engine/ui/AnimationEvent.h"
#include "engine/ui/AnimatorStateTransition.h"

namespace engine {

// A state of a layer: how long its motion plays (0: no motion, it counts as played at once),
// whether the motion loops, its outgoing transitions in priority order and its keyframe
// events.
struct AnimatorState {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
