#pragma once

// Geographic formulas shared by the list items, panels, POI placement and the compass.
// The constants and the order of the operations are part of the behaviour: callers compare
// the results with hard thresholds (10 m triggers a POI), so every step is pinned, rounding
// included.
class GeoUtils {
public:
    // pi/180 as a single-precision value widened to double, deliberately not the double one.
    static constexpr double DEG_TO_RAD = 0.01745329238474369;
    static constexpr double RAD_TO_DEG = 57.29577951308232;
    static constexpr double EARTH_RADIUS_KM = 6371.0;
    static constexpr float KM_TO_M = 1000.0f;

    // Haversine distance in metres; computed in double, narrowed to float in kilometres,
    // then scaled to metres in float.
    static float distanceInMeters(double lat, double lng, double lat1, double lng1);

    // Initial bearing from the current location to the other one, degrees in (-180, 180];
    // 0 is north, 90 east.
    static double getRelativeBearing(double curLocationLat, double curLocationLong, double arLocationLat,
                                     double arLocationLong);
};
