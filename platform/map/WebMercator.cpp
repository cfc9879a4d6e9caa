/*
 * Converts between degrees, Mercator metres and tile numbers; the tile functions build on toMeters
 * and tileSizeMeters.
 */
#include "platform/map/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

glm::dvec2 WebMercator::toMeters(GeoCoordinate latLon) {
    // At the poles the formula below has no finite result, since it takes tan of 90 degrees or log
    // of 0.
    const double lat = std::clamp(latLon.x, -MAX_LATITUDE, MAX_LATITUDE);
    const double mx = latLon.y * ORIGIN_SHIFT / 180.0;
    const double my = std::log(std::tan((90.0 + lat) * std::numbers::pi / 360.0)) * EARTH_RADIUS_M;
    return {mx, my};
}

GeoCoordinate WebMercator::toGeo(glm::dvec2 meters) {
    const double lon = meters.x / ORIGIN_SHIFT * 180.0;
    const double lat = 360.0 / std::numbers::pi * std::atan(std::exp(meters.y / EARTH_RADIUS_M)) - 90.0;
    return {lat, lon};
}

double WebMercator::tileSizeMeters(int zoom) { return 2.0 * ORIGIN_SHIFT / std::ldexp(1.0, zoom); }

glm::ivec2 WebMercator::tileOf(GeoCoordinate latLon, int zoom) {
    const glm::dvec2 m = toMeters(latLon);
    const double size = tileSizeMeters(zoom);
    const int last = (1 << zoom) - 1;
    const int x = static_cast<int>(std::floor((m.x + ORIGIN_SHIFT) / size));
    // Metres grow northward but rows grow southward, hence the subtraction.
    const int y = static_cast<int>(std::floor((ORIGIN_SHIFT - m.y) / size));
    // Longitude 180 lies on the far edge: at zoom 1 that is column 2 of a grid 0..1, pulled back
    // to 1.
    return {std::clamp(x, 0, last), std::clamp(y, 0, last)};
}

glm::dvec2 WebMercator::tileOrigin(int x, int y, int zoom) {
    const double size = tileSizeMeters(zoom);
    return {x * size - ORIGIN_SHIFT, ORIGIN_SHIFT - y * size};
}

}  // namespace platform
