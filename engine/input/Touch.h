#pragma once

#include <glm/glm.hpp>

#include "engine/input/TouchPhase.h"

namespace engine {

// One finger on the screen in one frame: screen pixels, origin bottom left.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;

    friend bool operator==(const Touch&, const Touch&) = default;
};

}  // namespace engine
