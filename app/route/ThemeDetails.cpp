#include "app/route/ThemeDetails.h"

#include "app/route/BoundsCenter.h"

platform::GeoCoordinate ThemeDetails::getCenterPoint() const {
    return BoundsCenter::of(north_bound, south_bound, east_bound, west_bound);
}
