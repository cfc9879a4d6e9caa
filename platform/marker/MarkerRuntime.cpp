#include "platform/marker/MarkerRuntime.h"

#include <memory>

#include "engine/core/Engine.h"

namespace platform {

MarkerRuntime& MarkerRuntime::of(engine::Engine& engine) {
    if (auto* existing = engine.findService<MarkerRuntime>()) return *existing;
    return engine.addService(std::make_shared<MarkerRuntime>());
}

void MarkerRuntime::initialize() {
    ++initializeCalls_;
    if (initialized_) return;
    initialized_ = true;
    onInitialized.invoke();
}

void MarkerRuntime::behaviourEnabled() {
    if (!initialized_ || started_) return;
    started_ = true;
    onStarted.invoke();
}

}  // namespace platform
