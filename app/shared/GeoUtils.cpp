/*
 * Spherical geometry on coordinates in degrees: the haversine distance and the initial bearing
 * between two points, both treating the Earth as a perfect sphere.
 */
#include "app/shared/GeoUtils.h"

#include <cmath>

float GeoUtils::distanceInMeters(double lat, double lng, double lat1, double lng1) {
    const double dLat = (lat1 - lat) * DEG_TO_RAD;
    const double dLng = (lng1 - lng) * DEG_TO_RAD;
    const double sinHalfLat = std::sin(dLat * 0.5);
    const double sinHalfLng = std::sin(dLng * 0.5);
    // cos * cos * sin * sin, left to right, then the latitude term added.
    const double a =
        sinHalfLat * sinHalfLat + std::cos(lat * DEG_TO_RAD) * std::cos(lat1 * DEG_TO_RAD) * sinHalfLng * sinHalfLng;
    // The central angle in radians. Two points one degree of latitude apart on the same meridian
    // give about 0.01745, which is then scaled by the radius.
    const double c = 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
    return static_cast<float>(c * EARTH_RADIUS_KM) * KM_TO_M;
}

// The result is in degrees clockwise from true north, between -180 and 180, and does not involve
// the heading of the device. From a point on the equator, a target slightly east on it gives x = 0
// and y > 0, so 90; one to the west gives -90.
double GeoUtils::getRelativeBearing(double curLocationLat, double curLocationLong, double arLocationLat,
                                    double arLocationLong) {
    const double dLng = arLocationLong * DEG_TO_RAD - curLocationLong * DEG_TO_RAD;
    const double y = std::sin(dLng) * std::cos(arLocationLat * DEG_TO_RAD);
    const double x = std::cos(curLocationLat * DEG_TO_RAD) * std::sin(arLocationLat * DEG_TO_RAD) -
                     std::sin(curLocationLat * DEG_TO_RAD) * std::cos(arLocationLat * DEG_TO_RAD) * std::cos(dLng);
    return std::atan2(y, x) * RAD_TO_DEG;
}
