#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Touch.h"
#include "engine/input/TouchPlayer.h"

namespace engine {

class Engine;

// The device's input, one per engine: the touches of the current frame, the mouse (the
// editor's pointer: position, primary button pressed, held and released in this frame)
// and the keys held down. There is no device here, so input is set by whoever drives the
// run: tests and tools set it directly, or play a list of scripted gestures on a clock of
// their choosing. Set input applies from the next frame on; scripted gestures are the
// touchscreen's on a device and the mouse's (the first finger down) in the editor.
class Input {
public:
    // Seconds on the clock a gesture script is played on.
    using ScriptClock = std::function<double()>;

    explicit Input(Engine& engine);

    static Input& of(Engine& engine);
    // The input of Engine::current().
    static Input& current();

    // Reading ------------------------------------------------------------------------
    const std::vector<Touch>& touches();
    int touchCount() { return static_cast<int>(touches().size()); }
    glm::vec2 mousePosition();
    // Primary button (0) only; other buttons are never down.
    bool getMouseButtonDown(int button);
    bool getMouseButton(int button);
    bool getMouseButtonUp(int button);
    // Keys by name ("w", "left shift").
    bool getKey(std::string_view key) const { return keys_.count(std::string(key)) > 0; }

    // Driving ------------------------------------------------------------------------
    // The touches from the next frame on, until set again.
    void setTouches(std::vector<Touch> touches);
    void setMousePosition(glm::vec2 position) { mouse_ = position; }
    // The primary button goes down (or up) in the next frame.
    void pressMouse();
    void releaseMouse();
    void setKeyHeld(std::string key, bool held);
    // Plays gestures on a clock (without one: the engine's unscaled time since this call);
    // replaces any script playing. What was set directly is cleared.
    void play(std::vector<TouchGesture> gestures, ScriptClock clock = {});
    void stopScript();
    bool scriptPlaying() const { return player_.has_value(); }

private:
    void refresh();
    std::uint64_t frame() const;

    Engine* engine_;
    std::vector<Touch> touches_;
    std::vector<Touch> setTouches_;
    glm::vec2 mouse_{0.0f};
    bool held_ = false;
    std::uint64_t downFrame_ = 0;
    std::uint64_t upFrame_ = 0;
    std::set<std::string> keys_;
    std::optional<TouchPlayer> player_;
    ScriptClock clock_;
    std::optional<int> mouseFinger_;  // the scripted finger that drives the editor's mouse
    std::uint64_t refreshed_ = UINT64_MAX;
};

}  // namespace engine
