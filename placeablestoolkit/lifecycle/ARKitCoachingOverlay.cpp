/*
 * Refuses every call to activate coaching, whatever the animation flag, and logs a warning each
 * time the component is enabled.
 */
#include "placeablestoolkit/lifecycle/ARKitCoachingOverlay.h"

#include "engine/core/Log.h"

namespace RerivavOveda::PlaceablesToolkit {

bool ARKitCoachingOverlay::ActivateCoaching(bool) { return false; }

void ARKitCoachingOverlay::onEnable() {
    engine::Log::warning("ARKitCoachingOverlay: the coaching overlay view is not supported by this device", this);
}

}  // namespace RerivavOveda::PlaceablesToolkit
