#include "platform/marker/MarkerRuntime.h"

#include <memory>

#include "engine/core/Engine.h"

namespace platform {

MarkerRuntime& MarkerRuntime::of(engine::Engine& engine) {
    if (auto* existing = engine.findService<MarkerRuntime>()) return *existing;
    return engine.addService(std::make_shared<MarkerRuntime>());
}

std::string_view MarkerRuntime::focusModeName(FocusMode mode) {
    switch (mode) {
        case FocusMode::Normal: return "normal";
        case FocusMode::TriggerAuto: return "trigger auto";
        case FocusMode::ContinuousAuto: return "continuous auto";
        case FocusMode::Infinity: return "infinity";
        case FocusMode::Macro: return "macro";
    }
    return "unknown";
}

void MarkerRuntime::initialize() {
    ++initializeCalls_;
    if (initialized_) return;
    initialized_ = true;
    onInitialized.invoke();
}

engine::ListenerId MarkerRuntime::registerStartedCallback(std::function<void()> callback) {
    if (started_ && callback) callback();
    return onStarted.addListener(std::move(callback));
}

bool MarkerRuntime::setFocusMode(FocusMode mode) {
    ++focusModeCalls_;
    if (!started_ || paused_) return false;
    focusMode_ = mode;
    return true;
}

void MarkerRuntime::behaviourEnabled() {
    if (!initialized_) return;
    ++enabledBehaviours_;
    if (started_) return;
    started_ = true;
    onStarted.invoke();
}

void MarkerRuntime::behaviourDisabled() {
    if (enabledBehaviours_ > 0) --enabledBehaviours_;
}

void MarkerRuntime::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // A resumed camera starts with the device's default focus.
    if (!paused) focusMode_ = FocusMode::Normal;
    onPauseChanged.invoke(paused);
}

}  // namespace platform
