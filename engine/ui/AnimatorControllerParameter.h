#pragma once

#include <string>

namespace engine {

enum class AnimatorControllerParameterType { Float, Bool, Trigger };

// A parameter an animator controller declares, with the value it starts with.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

}  // namespace engine
