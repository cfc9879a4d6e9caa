#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/route/records/RouteType.h"
#include "app/route/records/Startingpoint.h"
#include "platform/map/GeoCoordinate.h"

// A route's details: kind, texts, price, bounds and its route line.
struct RouteDetails {
    int routetype = 0;         // a RouteType value
    int startingpoint_id = 0;  // 0 = none
    int theme_id = 0;
    float length = 0.0f;
    // Filled from the starting-point reply, or derived from the first POI; only meaningful
    // while hasStartingpoint, so that a route whose reply had none is no pin at 0, 0.
    Startingpoint startingpoint;
    bool hasStartingpoint = false;  // run time
    std::string name;
    std::string info_text;
    std::string route_file;  // URL of the route-line file
    bool is_treasure_hunt = false;
    std::string price;  // decimal text; above 0 means the route must be acquired
    int status = 0;     // 1 = published
    int duration = 0;
    float west_bound = 0.0f;  // 0 or not-a-number: the theme's bounds apply
    float east_bound = 0.0f;
    float north_bound = 0.0f;
    float south_bound = 0.0f;
    std::string updated_at;
    // The route line, parsed from the route-line file; never read from or written to JSON.
    std::vector<platform::GeoCoordinate> routeCoordinates;
    int max_zoom = 0;  // 0: the theme's limits apply
    int min_zoom = 0;

    void setStartingpoint(const Startingpoint& sp) {
        startingpoint = sp;
        hasStartingpoint = true;
    }
    void clearStartingpoint() {
        startingpoint = Startingpoint();
        hasStartingpoint = false;
    }

    platform::GeoCoordinate getCenterPoint() const;
    int getZoomLevel() const { return min_zoom; }
    RouteType GetRouteType() const { return static_cast<RouteType>(routetype); }
    // The mean of routeCoordinates; (0, 0) when there are none.
    platform::GeoCoordinate getCenterPointFromPois() const;
    // Replaces routeCoordinates with the [latitude, longitude] pairs of a route-line script
    // ("var route = L.polyline([[51.5,5.4],[51.6,5.5]]);"). Pieces that do not parse are
    // logged and skipped.
    void fromJavaScriptString(std::string_view text);

    template <class V>
    void Fields(V& v) {
        v("routetype", routetype);
        v("startingpoint_id", startingpoint_id);
        v("theme_id", theme_id);
        v("length", length);
        v("startingpoint", startingpoint);
        v("name", name);
        v("info_text", info_text);
        v("route_file", route_file);
        v("is_treasure_hunt", is_treasure_hunt);
        v("price", price);
        v("status", status);
        v("duration", duration);
        v("west_bound", west_bound);
        v("east_bound", east_bound);
        v("north_bound", north_bound);
        v("south_bound", south_bound);
        v("updated_at", updated_at);
        v("max_zoom", max_zoom);
        v("min_zoom", min_zoom);
    }
};
