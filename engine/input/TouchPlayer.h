#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchGesture.h"

namespace engine {

// Turns scripted gestures into the touches of each frame. A gesture begins in the first
// frame at or after its time, lasts at least one more frame, moves towards its end point
// in proportion to the time gone by (Moved when the point changed, else Stationary) and
// ends in the first later frame at or after its time plus its duration, at its end point.
class TouchPlayer {
public:
    explicit TouchPlayer(std::vector<TouchGesture> gestures = {});

    // The touches at `time` (seconds of the script's own clock); one call per frame. Touches
    // are listed by the time their gesture began.
    std::vector<Touch> frame(double time);
    bool finished() const { return ended_ == gestures_.size(); }
    const std::vector<TouchGesture>& gestures() const { return gestures_; }

private:
    struct State {
        bool begun = false;
        bool ended = false;
        glm::vec2 last{0.0f};
    };
    std::vector<TouchGesture> gestures_;
    std::vector<State> states_;
    std::size_t ended_ = 0;
};

}  // namespace engine
