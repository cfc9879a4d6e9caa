#pragma once

#include "platform/map/GeoCoordinate.h"

// Something shown as a pin on the map.
class IPinnable {
public:
    virtual ~IPinnable() = default;
    // x = latitude, y = longitude, in degrees.
    virtual platform::GeoCoordinate GetLatitudeLongitude() const = 0;
};
