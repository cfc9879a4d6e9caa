/*
 * Steps each scripted gesture through its begin, move and end, with one State per gesture at the
 * same index, so every call of frame builds on what the calls before it left there.
 */
#include "engine/input/TouchPlayer.h"

#include <algorithm>

namespace engine {

// states_ is sized from gestures_, not from the parameter that was moved away, which works because
// gestures_ is declared first.
TouchPlayer::TouchPlayer(std::vector<TouchGesture> gestures)
    : gestures_(std::move(gestures)), states_(gestures_.size()) {}

std::vector<Touch> TouchPlayer::frame(double time) {
    std::vector<Touch> touches;
    for (std::size_t i = 0; i < gestures_.size(); ++i) {
        const TouchGesture& g = gestures_[i];
        State& s = states_[i];
        if (s.ended || time < g.time) continue;
        // The continue leaves the end to a later call: with a duration of 0, one frame gives Began
        // and the next one the end.
        if (!s.begun) {
            s.begun = true;
            s.last = g.from;
            touches.push_back(Touch{g.fingerId, g.from, TouchPhase::Began});
            continue;
        }
        if (time >= g.time + g.duration) {
            s.ended = true;
            ++ended_;
            touches.push_back(Touch{g.fingerId, g.to, g.cancelled ? TouchPhase::Canceled : TouchPhase::Ended});
            continue;
        }
        const float t = g.duration > 0 ? static_cast<float>(std::clamp((time - g.time) / g.duration, 0.0, 1.0)) : 1.0f;
        const glm::vec2 at = g.from + (g.to - g.from) * t;
        const TouchPhase phase = at == s.last ? TouchPhase::Stationary : TouchPhase::Moved;
        s.last = at;
        touches.push_back(Touch{g.fingerId, at, phase});
    }
    return touches;
}

}  // namespace engine
