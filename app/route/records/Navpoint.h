#pragma once

#include <chrono>
#include <string>

// A navigation point along a route, walked by the compass in order of position.
struct Navpoint {
    std::string title;
    std::string message;
    int id = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    int radius = 0;
    int route_id = 0;
    std::chrono::system_clock::time_point created_at{};  // not read from JSON
    std::chrono::system_clock::time_point updated_at{};  // not read from JSON
    int position = 0;
    int route_poi_id = 0;

    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("message", message);
        v("id", id);
        v("latitude", latitude);
        v("longitude", longitude);
        v("radius", radius);
        v("route_id", route_id);
        v("position", position);
        v("route_poi_id", route_poi_id);
    }
};
