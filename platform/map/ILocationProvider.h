#pragma once

#include "engine/core/Event.h"
#include "platform/map/Location.h"

namespace platform {

// A source of device locations. Updates are raised on the main thread, once per new fix;
// currentLocation() is the last fix (all zero before the first one).
class ILocationProvider {
public:
    virtual ~ILocationProvider() = default;

    virtual const Location& currentLocation() const = 0;
    virtual engine::Event<const Location&>& onLocationUpdated() = 0;
};

}  // namespace platform
