#pragma once

#include <string>

namespace engine {

// A keyframe event of a state's motion: at `time` seconds into the state the animator
// raises its animation event with this record; handlers dispatch on functionName.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

}  // namespace engine
