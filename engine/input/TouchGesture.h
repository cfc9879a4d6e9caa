#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// A scripted finger: it goes down at `from` at `time`, moves in a straight line to `to`
// over `duration` seconds and lifts there (or is taken away by the system when
// `cancelled`). A tap and a long press are gestures whose two points are the same.
struct TouchGesture {
    enum class Kind { Tap, LongPress, Drag };

    Kind kind = Kind::Tap;
    double time = 0.0;
    double duration = 0.0;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    int fingerId = 0;
    bool cancelled = false;

    static constexpr double TAP_SECONDS = 0.1;
    static constexpr double LONG_PRESS_SECONDS = 1.5;
    static constexpr double DRAG_SECONDS = 0.5;
};

constexpr std::string_view toString(TouchGesture::Kind kind) {
    switch (kind) {
        case TouchGesture::Kind::Tap: return "tap";
        case TouchGesture::Kind::LongPress: return "long_press";
        case TouchGesture::Kind::Drag: return "drag";
    }
    return "tap";
}

}  // namespace engine
