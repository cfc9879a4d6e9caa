/*
 * Plays the marker SDK's life on the engine's clock: initialised, enabled, then started or failed,
 * then paused and resumed. initialize must come before behaviourEnabled, which sets the time the
 * start delay counts from. An immediate start happens right there; collect handles delayed starts,
 * failures and scripted pauses. Both setPaused and the start state decide whether a focus mode is
 * accepted.
 */
#include "platform/marker/MarkerRuntime.h"

#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/ar/ARFramework.h"

namespace platform {

namespace {

// What the device's world script says about the SDK; the default world's without an engine.
const ARScriptMarker& script(engine::Engine* engine) {
    // Static because a reference to it is returned.
    static const ARScriptMarker none;
    return engine ? ARFramework::deviceOf(*engine).world().script().marker : none;
}

}  // namespace

MarkerRuntime::MarkerRuntime(engine::Engine& engine) : engine_(&engine) { engine.addPump(this); }

MarkerRuntime::~MarkerRuntime() {
    if (engine_) engine_->removePump(this);
}

MarkerRuntime& MarkerRuntime::of(engine::Engine& engine) {
    if (auto* existing = engine.findService<MarkerRuntime>()) return *existing;
    return engine.addService(std::make_shared<MarkerRuntime>(engine));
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

double MarkerRuntime::now() const { return engine_ ? engine_->time().time : 0.0; }

void MarkerRuntime::initialize() {
    ++initializeCalls_;
    if (initialized_) return;
    // Set before the event, so a listener that calls initialize again does not raise it twice.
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
    // Such a behaviour is not counted, which matches MarkerBehaviour leaving its own counted_
    // false.
    if (!initialized_) return;
    ++enabledBehaviours_;
    // enabledAt_ keeps the first enabling; disabling and enabling again does not restart the
    // delay.
    if (started_ || failed_ || enabledAt_) return;
    enabledAt_ = now();
    const ARScriptMarker& marker = script(engine_);
    if (marker.start == ARScriptMarker::Start::Succeeds && marker.startDelay <= 0.0) start();
}

void MarkerRuntime::behaviourDisabled() {
    if (enabledBehaviours_ > 0) --enabledBehaviours_;
}

void MarkerRuntime::start() {
    started_ = true;
    startedAt_ = now();
    onStarted.invoke();
}

void MarkerRuntime::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // A resumed camera starts with the device's default focus.
    if (!paused) focusMode_ = FocusMode::Normal;
    onPauseChanged.invoke(paused);
}

void MarkerRuntime::collect() {
    if (!enabledAt_ || failed_) return;
    const ARScriptMarker& marker = script(engine_);
    if (!started_) {
        // Enabled at 10 s with a delay of 2 s, the start comes in the first collect at 12 s or
        // later; the small slack keeps rounding from costing a frame. A scripted failure waits for
        // the same delay.
        if (marker.start == ARScriptMarker::Start::Never || now() - *enabledAt_ < marker.startDelay - 1e-9) return;
        if (marker.start == ARScriptMarker::Start::Fails) {
            failed_ = true;
            engine::Log::error("[Marker] the marker SDK failed to start");
            return;
        }
        start();
        return;
    }
    // Only the script's own changes pause or resume; the device's (setPaused) stand meanwhile.
    const double running = now() - startedAt_;
    bool paused = false;
    // Each pause includes its beginning but not its end, in seconds since the start: from 3 until
    // 5 pauses at 3 and runs again at 5.
    for (const auto& [from, until] : marker.pauses) paused = paused || (running >= from - 1e-9 && running < until - 1e-9);
    // Compared with the script's own last state, not paused_, which the device may have changed.
    if (paused != scriptPaused_) {
        scriptPaused_ = paused;
        setPaused(paused);
    }
}

void MarkerRuntime::wait(std::chrono::nanoseconds maxWait) { std::this_thread::sleep_for(maxWait); }

}  // namespace platform
