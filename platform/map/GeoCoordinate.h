#pragma once

namespace platform {

// A position on the globe in degrees: x is the latitude, y the longitude, both doubles,
// as the map and the route tracks use them.
struct GeoCoordinate {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const GeoCoordinate&, const GeoCoordinate&) = default;
};

}  // namespace platform
