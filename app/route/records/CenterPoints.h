#pragma once

#include "platform/map/GeoCoordinate.h"

// The centre points that themes, routes and their lines share.
class CenterPoints {
public:
    // The middle of map bounds: (north - (north - south) * 0.5, east - (east - west) * 0.5),
    // computed in float.
    static platform::GeoCoordinate ofBounds(float north, float south, float east, float west) {
        float latitude = north - (north - south) * 0.5f;
        float longitude = east - (east - west) * 0.5f;
        return {latitude, longitude};
    }

    // The mean position of the items; (0, 0) when there are none.
    template <class Range, class ToCoordinate>
    static platform::GeoCoordinate meanOf(const Range& items, ToCoordinate toCoordinate) {
        double latitude = 0.0;
        double longitude = 0.0;
        double count = 0.0;
        for (const auto& item : items) {
            platform::GeoCoordinate c = toCoordinate(item);
            latitude += c.x;
            longitude += c.y;
            count += 1.0;
        }
        if (count == 0.0) return {0.0, 0.0};
        return {latitude / count, longitude / count};
    }
};
