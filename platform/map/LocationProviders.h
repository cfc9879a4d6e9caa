#pragma once

#include "platform/map/DeviceLocationProvider.h"
#include "platform/map/ILocationProvider.h"

namespace platform {

// Where map code finds its location source. The device provider belongs to the current
// engine (one per device, created on first use and driven by that engine's run loop);
// without an engine there is one detached provider for the process. The default provider
// is the device provider unless another one has been put in its place.
class LocationProviders {
public:
    static DeviceLocationProvider& device();
    static ILocationProvider& defaultProvider();
    // nullptr goes back to the device provider. The caller keeps the provider alive
    // until it is replaced.
    static void setDefaultProvider(ILocationProvider* provider);
};

}  // namespace platform
