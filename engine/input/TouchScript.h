#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/TouchGesture.h"

namespace engine {

// A scripted gesture as JSON gives it. The numbers are doubles so that each can be checked
// before it becomes a float.
struct TouchGestureJson {
    double time = 0.0;
    std::vector<double> tap, long_press, drag_from, drag_to;
    double duration = -1.0;  // below 0: the kind's default
    int finger = 0;
    std::string end;  // "" or "ended", "cancelled"
    template <class V> void Fields(V& v) {
        v("time", time); v("tap", tap); v("long_press", long_press); v("drag_from", drag_from);
        v("drag_to", drag_to); v("duration", duration); v("finger", finger); v("end", end);
    }
};

// The touches of a run, as a list of gestures (parse reads it as {"touches": [...]}):
//
//   [{"time": s, "tap": [x, y]},
//    {"time": s, "long_press": [x, y], "duration": s},
//    {"time": s, "drag_from": [x, y], "drag_to": [x, y], "duration": s},
//    ...]   each may add "finger": n (0 by default) and "end": "ended" | "cancelled"
//
// Points are screen pixels, origin bottom left. Durations default to 0.1 s (tap), 1.5 s
// (long press) and 0.5 s (drag). The script is outside input: a time or duration that is
// not a finite number of 0 or more, a point that is not two finite floats, a gesture with
// no kind or two kinds, or an unknown end refuses the whole script with the place and the
// reason. Gestures are kept in time order (equal times in the order written).
class TouchScript {
public:
    static std::optional<std::vector<TouchGesture>> read(const std::vector<TouchGestureJson>& json,
                                                         std::string* reason, std::string_view where = "touches");
    static std::optional<std::vector<TouchGesture>> parse(std::string_view json, std::string* reason);
};

}  // namespace engine
