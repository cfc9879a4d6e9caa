#pragma once

#include "platform/ar/DeviceARSessionSystem.h"
#include "platform/ar/IARSessionSystem.h"

namespace engine {
class Engine;
}

namespace platform {

// Where AR code finds the session framework. The device's framework belongs to the
// current engine (created on first use, configured from the shared settings, driven by
// that engine's run loop); without an engine there is one detached framework for the
// process. session() is the device's framework unless another one has been put in its place.
class ARFramework {
public:
    static DeviceARSessionSystem& device();
    // The device framework of that engine: the one its components (sessions, managers) use.
    static DeviceARSessionSystem& deviceOf(engine::Engine& engine);
    static IARSessionSystem& session();
    // nullptr goes back to the device's framework. The caller keeps the replacement alive
    // until it is replaced.
    static void setSession(IARSessionSystem* replacement);
};

}  // namespace platform
