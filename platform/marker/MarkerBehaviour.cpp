#include "platform/marker/MarkerBehaviour.h"

#include "platform/marker/MarkerRuntime.h"

namespace platform {

void MarkerBehaviour::onEnable() {
    MarkerRuntime& runtime = MarkerRuntime::of(engine());
    // Enabled before the runtime was initialised, the behaviour does not run the SDK.
    counted_ = runtime.isInitialized();
    runtime.behaviourEnabled();
}

void MarkerBehaviour::onDisable() {
    if (counted_) MarkerRuntime::of(engine()).behaviourDisabled();
    counted_ = false;
}

}  // namespace platform
