/*
 * Asks the marker runtime for continuous autofocus when it reports its start and at each end of a
 * pause. start registers both callbacks and keeps their ids, with which onDestroy removes them.
 */
#include "app/poi/VuforiaAutoFocus.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "platform/marker/MarkerRuntime.h"

void VuforiaAutoFocus::start() {
    platform::MarkerRuntime& runtime = platform::MarkerRuntime::of(engine());
    // The callbacks hold a checked reference instead of a bare this, so a call after the component
    // is gone does nothing.
    const engine::Ref<VuforiaAutoFocus> self(this);
    registered_ = true;
    paused_ = runtime.onPauseChanged.addListener([self](bool paused) {
        if (self) self->OnPaused(paused);
    });
    started_ = runtime.registerStartedCallback([self] {
        if (self) self->OnVuforiaStarted();
    });
}

void VuforiaAutoFocus::onDestroy() {
    // Without a start there are no ids to remove.
    if (!registered_) return;
    platform::MarkerRuntime& runtime = platform::MarkerRuntime::of(engine());
    runtime.onStarted.removeListener(started_);
    runtime.onPauseChanged.removeListener(paused_);
}

void VuforiaAutoFocus::OnVuforiaStarted() {
    engine::Log::info("enabling focus", this);
    focus();
}

void VuforiaAutoFocus::OnPaused(bool paused) {
    if (!paused) focus();
}

void VuforiaAutoFocus::focus() {
    if (!platform::MarkerRuntime::of(engine()).setFocusMode(platform::MarkerRuntime::FocusMode::ContinuousAuto)) {
        engine::Log::warning("The camera does not take continuous autofocus now", this);
    }
}
