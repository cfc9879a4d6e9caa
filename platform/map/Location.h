#pragma once

#include "platform/map/GeoCoordinate.h"

namespace platform {

// One fix of a location provider. Callers that build a location themselves (list items,
// retailers) fill only the coordinate and leave the rest zero.
struct Location {
    GeoCoordinate latitudeLongitude;
    float accuracy = 0.0f;              // metres, 0 when unknown
    double timestamp = 0.0;             // engine time of the fix, seconds
    bool isLocationServiceEnabled = false;
};

}  // namespace platform
