#pragma once

#include <string_view>

namespace engine {

// Where a finger is in its touch: it went down, moved, held still, lifted, or the system
// took the touch away (a call, a gesture of the system's own).
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

constexpr std::string_view toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "Began";
}

}  // namespace engine
