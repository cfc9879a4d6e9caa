#pragma once

#include "platform/map/GeoCoordinate.h"

// The centre of a record's map bounds, shared by themes and routes.
class BoundsCenter {
public:
    // (north - (north - south) * 0.5, east - (east - west) * 0.5), in float.
    static platform::GeoCoordinate of(float north, float south, float east, float west) {
        float latitude = north - (north - south) * 0.5f;
        float longitude = east - (east - west) * 0.5f;
        return {latitude, longitude};
    }
};
