/*
 * Starts the marker SDK, creates an object with the placeables manager and the SDK's behaviour,
 * and passes SDK events on as text until it is destroyed.
 */
#include "tools/quon/ARMarkerMode.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "placeablestoolkit/managers/VuforiaPlaceablesManager.h"
#include "platform/marker/MarkerBehaviour.h"
#include "platform/marker/MarkerRuntime.h"

namespace quoncli {

ARMarkerMode::ARMarkerMode(engine::Engine& engine, Tell tell) : engine_(engine), tell_(std::move(tell)) {
    platform::MarkerRuntime& sdk = platform::MarkerRuntime::of(engine);
    started_ = sdk.onStarted.addListener([this] { tell_("marker", "started"); });
    paused_ = sdk.onPauseChanged.addListener([this](bool paused) { tell_("marker", paused ? "paused" : "resumed"); });
    polled_ = engine.beforeRender.addListener([this, &sdk] {
        // A failed start is noticed by asking each frame, so the flag keeps it from being told
        // again on later frames.
        if (!failedTold_ && sdk.startFailed()) {
            failedTold_ = true;
            tell_("marker", "failed to start");
        }
    });
    // Called after the listeners are in place, so an event raised during initialisation is not
    // missed.
    sdk.initialize();
    engine::GameObject* vuforia = engine.createGameObject("Vuforia");
    manager_ = vuforia->addComponent<RerivavOveda::PlaceablesToolkit::VuforiaPlaceablesManager>();
    vuforia->addComponent<platform::MarkerBehaviour>();
}

ARMarkerMode::~ARMarkerMode() {
    platform::MarkerRuntime& sdk = platform::MarkerRuntime::of(engine_);
    sdk.onStarted.removeListener(started_);
    sdk.onPauseChanged.removeListener(paused_);
    engine_.beforeRender.removeListener(polled_);
}

}  // namespace quoncli
