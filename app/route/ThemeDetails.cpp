/*
 * Takes a theme's centre from its four stored bounds through CenterPoints.
 */
#include "app/route/ThemeDetails.h"

#include "app/route/CenterPoints.h"

platform::GeoCoordinate ThemeDetails::getCenterPoint() const {
    return CenterPoints::ofBounds(north_bound, south_bound, east_bound, west_bound);
}
