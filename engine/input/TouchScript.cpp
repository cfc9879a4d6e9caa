/*
 * Turns a JSON touch script into a checked, time-ordered list of gestures. parse reads the text
 * into ScriptJson and hands its entries to read, which can also be called directly with entries
 * that are already parsed. read checks them in the order written and stops at the first bad one,
 * so the caller gets the whole script or nothing, with the reason in the optional string.
 */
#include "engine/input/TouchScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/json/JsonUtility.h"

namespace engine {

namespace {

struct ScriptJson {
    std::vector<TouchGestureJson> touches;
    template <class V> void Fields(V& v) { v("touches", touches); }
};

// The bound is float's, because point narrows the values afterwards: 1e39 is finite as a double
// but does not fit a float.
bool finite(double value) { return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max(); }

bool point(const std::vector<double>& values, glm::vec2& out) {
    if (values.size() != 2 || !finite(values[0]) || !finite(values[1])) return false;
    out = {static_cast<float>(values[0]), static_cast<float>(values[1])};
    return true;
}

}  // namespace

std::optional<std::vector<TouchGesture>> TouchScript::read(const std::vector<TouchGestureJson>& json,
                                                           std::string* reason, std::string_view where) {
    // Returns nullopt itself so that a check can report and leave in one statement. The index is
    // the place in the script as written, since sorting comes last.
    auto refuse = [&](std::size_t i, const std::string& what) -> std::optional<std::vector<TouchGesture>> {
        if (reason) *reason = fmt::format("{}[{}]: {}", where, i, what);
        return std::nullopt;
    };
    std::vector<TouchGesture> gestures;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const TouchGestureJson& g = json[i];
        TouchGesture gesture;
        if (!std::isfinite(g.time) || g.time < 0) return refuse(i, "time: not a time of 0 or more");
        gesture.time = g.time;
        // Each bool adds 0 or 1, and the two drag keys count together: a tap with a drag_to makes
        // 2 and is refused here, while a drag_from alone makes 1 and is refused below for its
        // missing drag_to. An empty array counts as a key not given.
        const int kinds = !g.tap.empty() + !g.long_press.empty() + (!g.drag_from.empty() || !g.drag_to.empty());
        if (kinds != 1) return refuse(i, "needs exactly one of \"tap\", \"long_press\" or \"drag_from\"/\"drag_to\"");
        if (!g.tap.empty()) {
            gesture.kind = TouchGesture::Kind::Tap;
            if (!point(g.tap, gesture.from)) return refuse(i, "tap: needs two finite numbers");
            gesture.to = gesture.from;
            gesture.duration = TouchGesture::TAP_SECONDS;
        } else if (!g.long_press.empty()) {
            gesture.kind = TouchGesture::Kind::LongPress;
            if (!point(g.long_press, gesture.from)) return refuse(i, "long_press: needs two finite numbers");
            gesture.to = gesture.from;
            gesture.duration = TouchGesture::LONG_PRESS_SECONDS;
        } else {
            gesture.kind = TouchGesture::Kind::Drag;
            if (!point(g.drag_from, gesture.from)) return refuse(i, "drag_from: needs two finite numbers");
            if (!point(g.drag_to, gesture.to)) return refuse(i, "drag_to: needs two finite numbers");
            gesture.duration = TouchGesture::DRAG_SECONDS;
        }
        // Exactly -1, which the field holds when the key is absent, keeps the kind's default;
        // another negative such as -2 is refused, and 0 is accepted.
        if (g.duration != -1.0) {
            if (!std::isfinite(g.duration) || g.duration < 0) return refuse(i, "duration: not a time of 0 or more");
            gesture.duration = g.duration;
        }
        if (g.finger < 0) return refuse(i, "finger: not a finger id of 0 or more");
        gesture.fingerId = g.finger;
        if (!g.end.empty() && g.end != "ended" && g.end != "cancelled") {
            return refuse(i, "end: expected \"ended\" or \"cancelled\"");
        }
        gesture.cancelled = g.end == "cancelled";
        gestures.push_back(gesture);
    }
    std::stable_sort(gestures.begin(), gestures.end(),
                     [](const TouchGesture& a, const TouchGesture& b) { return a.time < b.time; });
    return gestures;
}

std::optional<std::vector<TouchGesture>> TouchScript::parse(std::string_view json, std::string* reason) {
    auto parsed = JsonUtility::FromJson<ScriptJson>(json);
    if (!parsed) {
        if (reason) *reason = "not a JSON object";
        return std::nullopt;
    }
    // Without a "touches" key the list is empty and so is the script, with no refusal. An entry
    // that is not an object arrives as a default one and is refused for having no kind.
    return read(parsed->touches, reason);
}

}  // namespace engine
