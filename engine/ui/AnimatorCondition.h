#pragma once

#include <string>

namespace engine {

// If / IfNot test a bool or trigger parameter; Greater / Less compare a float with the
// threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

}  // namespace engine
