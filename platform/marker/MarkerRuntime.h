#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {
class Engine;
}

namespace platform {

// The marker-based AR SDK's runtime: initialised once per app run (a second call is
// harmless), and started once its behaviour component is enabled. One per engine.
class MarkerRuntime {
public:
    enum class FocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };

    static MarkerRuntime& of(engine::Engine& engine);
    static std::string_view focusModeName(FocusMode mode);

    void initialize();
    bool isInitialized() const { return initialized_; }
    bool hasStarted() const { return started_; }
    int initializeCalls() const { return initializeCalls_; }
    // The SDK runs: it has started and a behaviour component is enabled.
    bool isEnabled() const { return started_ && enabledBehaviours_ > 0; }
    bool isPaused() const { return paused_; }

    // Raised once each: when the runtime is initialised, and when it starts.
    engine::Event<> onInitialized;
    engine::Event<> onStarted;
    // Raised when the camera is paused (true: the app went to the background) and resumed.
    engine::Event<bool> onPauseChanged;

    // Calls back when the runtime starts; at once when it has started already, since a
    // scene's components may register after the behaviour beside them started it.
    engine::ListenerId registerStartedCallback(std::function<void()> callback);

    // The camera's focus mode; false (and unchanged) while the camera does not run (not
    // started, or paused).
    bool setFocusMode(FocusMode mode);
    FocusMode focusMode() const { return focusMode_; }
    int focusModeCalls() const { return focusModeCalls_; }

    // The behaviour component reports that it was enabled or disabled.
    void behaviourEnabled();
    void behaviourDisabled();
    // The device pauses or resumes the camera (the app leaves or returns to the foreground).
    void setPaused(bool paused);

private:
    bool initialized_ = false;
    bool started_ = false;
    bool paused_ = false;
    int enabledBehaviours_ = 0;
    int initializeCalls_ = 0;
    FocusMode focusMode_ = FocusMode::Normal;
    int focusModeCalls_ = 0;
};

}  // namespace platform
