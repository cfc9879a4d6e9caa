#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/FramePump.h"

namespace engine {
class Engine;
}

namespace platform {

// The marker-based AR SDK's runtime: initialised once per app run (a second call is
// harmless), and started once its behaviour component is enabled. One per engine.
//
// How the SDK behaves on the device is the "marker" part of the device's AR world script
// (ARScriptMarker): by default it starts as soon as the behaviour is enabled; a script may
// delay the start, keep it from ever starting, make it fail, and pause it for a while once
// it runs. Those later changes happen at the start of a frame, as the SDK reports them.
class MarkerRuntime : public engine::FramePump {
public:
    enum class FocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };

    MarkerRuntime() = default;
    explicit MarkerRuntime(engine::Engine& engine);
    MarkerRuntime(const MarkerRuntime&) = delete;
    MarkerRuntime& operator=(const MarkerRuntime&) = delete;
    ~MarkerRuntime() override;

    static MarkerRuntime& of(engine::Engine& engine);
    static std::string_view focusModeName(FocusMode mode);

    void initialize();
    bool isInitialized() const { return initialized_; }
    bool hasStarted() const { return started_; }
    // The script made the start fail: the SDK never starts.
    bool startFailed() const { return failed_; }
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

    // The frame pump: the script's delayed start, failure and pauses.
    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

private:
    double now() const;
    void start();

    engine::Engine* engine_ = nullptr;
    bool initialized_ = false;
    bool started_ = false;
    bool failed_ = false;
    bool paused_ = false;
    bool scriptPaused_ = false;
    int enabledBehaviours_ = 0;
    int initializeCalls_ = 0;
    FocusMode focusMode_ = FocusMode::Normal;
    int focusModeCalls_ = 0;
    std::optional<double> enabledAt_;  // engine time the behaviour came up on an initialised runtime
    double startedAt_ = 0.0;
};

}  // namespace platform
