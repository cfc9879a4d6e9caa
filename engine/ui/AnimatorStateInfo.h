#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a layer of an animator plays now. An empty name means no state (no controller,
// an empty layer or a layer index out of range).
struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    float normalizedTime = 0.0f;  // 1 at the end of the motion, beyond for looping motions
    float length = 0.0f;
    bool loop = false;

    bool isName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace engine
