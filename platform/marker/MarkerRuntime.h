#pragma once

#include "engine/core/Event.h"

namespace engine {
class Engine;
}

namespace platform {

// The marker-based AR SDK's runtime: initialised once per app run (a second call is
// harmless), and started once its behaviour component is enabled. One per engine.
class MarkerRuntime {
public:
    static MarkerRuntime& of(engine::Engine& engine);

    void initialize();
    bool isInitialized() const { return initialized_; }
    bool hasStarted() const { return started_; }
    int initializeCalls() const { return initializeCalls_; }

    // Raised once each: when the runtime is initialised, and when it starts.
    engine::Event<> onInitialized;
    engine::Event<> onStarted;

    // The behaviour component reports that it was enabled.
    void behaviourEnabled();

private:
    bool initialized_ = false;
    bool started_ = false;
    int initializeCalls_ = 0;
};

}  // namespace platform
