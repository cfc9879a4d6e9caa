/*
 * Resolves the location source at each call, so a replacement takes effect for the next caller.
 */
#include "platform/map/LocationProviders.h"

#include <memory>

#include "engine/core/DeviceServices.h"

namespace platform {

namespace {
// One pointer for the whole process, not one per engine.
ILocationProvider* replacement = nullptr;
}

DeviceLocationProvider& LocationProviders::device() {
    return engine::DeviceServices::of<DeviceLocationProvider>([](DeviceLocationProvider&) {});
}

ILocationProvider& LocationProviders::defaultProvider() { return replacement ? *replacement : device(); }

void LocationProviders::setDefaultProvider(ILocationProvider* provider) { replacement = provider; }

}  // namespace platform
