#pragma once

#include <glm/glm.hpp>

#include "platform/map/GeoCoordinate.h"

namespace platform {

// The spherical Web Mercator projection of slippy maps: metres east and north of (0, 0),
// and the tile numbering of each zoom (x from the west, y from the north).
class WebMercator {
public:
    static constexpr double EARTH_RADIUS_M = 6378137.0;
    static constexpr double ORIGIN_SHIFT = 20037508.342789244;  // half the equator, metres
    static constexpr double MAX_LATITUDE = 85.0511287798066;     // the square's edge

    // Latitudes beyond the square's edge are taken at the edge.
    static glm::dvec2 toMeters(GeoCoordinate latLon);
    static GeoCoordinate toGeo(glm::dvec2 meters);
    // Side of one tile in metres at an integer zoom.
    static double tileSizeMeters(int zoom);
    // The tile holding the point; x and y are clamped to the zoom's grid.
    static glm::ivec2 tileOf(GeoCoordinate latLon, int zoom);
    // North-west corner of a tile in metres.
    static glm::dvec2 tileOrigin(int x, int y, int zoom);
};

}  // namespace platform
