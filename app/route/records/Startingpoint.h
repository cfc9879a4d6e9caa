#pragma once

#include "app/route/records/IPinnable.h"

// Where a route starts.
class Startingpoint : public IPinnable {
public:
    Startingpoint() = default;
    Startingpoint(int id, float latitude, float longitude) : id(id), latitude(latitude), longitude(longitude) {}
    // The starting point of a route without one of its own: at its first POI, with the
    // route's index in its theme as id.
    static Startingpoint derived(int indexInTheme, int routeId, double latitude, double longitude) {
        Startingpoint sp(indexInTheme, static_cast<float>(latitude), static_cast<float>(longitude));
        sp.derivedFromRoute = routeId;
        return sp;
    }

    int id = 0;
    float latitude = 0.0f;
    float longitude = 0.0f;
    // Run time: the id of the route whose first POI this point was derived from (its id is
    // then that route's index in its theme, which may equal a server starting point's id);
    // 0 for a point of the server.
    int derivedFromRoute = 0;

    platform::GeoCoordinate GetLatitudeLongitude() const override { return {latitude, longitude}; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("latitude", latitude);
        v("longitude", longitude);
    }
};
