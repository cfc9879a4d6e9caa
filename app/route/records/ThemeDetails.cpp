/*
 * Hands the four bounds to CenterPoints in north, south, east, west order.
 */
#include "app/route/records/ThemeDetails.h"

#include "app/route/records/CenterPoints.h"

platform::GeoCoordinate ThemeDetails::getCenterPoint() const {
    return CenterPoints::ofBounds(north_bound, south_bound, east_bound, west_bound);
}
