#pragma once

#include "app/route/records/IPinnable.h"

// Where a route starts.
class Startingpoint : public IPinnable {
public:
    Startingpoint() = default;
    // A starting point derived from a POI.
    Startingpoint(int id, float latitude, float longitude) : id(id), latitude(latitude), longitude(longitude) {}

    int id = 0;
    float latitude = 0.0f;
    float longitude = 0.0f;

    platform::GeoCoordinate GetLatitudeLongitude() const override { return {latitude, longitude}; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("latitude", latitude);
        v("longitude", longitude);
    }
};
