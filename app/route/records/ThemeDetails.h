#pragma once

#include <string>

#include "platform/map/GeoCoordinate.h"

// A theme's name, colour and map bounds.
struct ThemeDetails {
    std::string name;
    std::string color;  // HTML colour text
    float west_bound = 0.0f;
    float east_bound = 0.0f;
    float north_bound = 0.0f;
    float south_bound = 0.0f;
    int max_zoom = 0;
    int min_zoom = 0;

    // The middle of the bounds, computed in float as the map expects it.
    platform::GeoCoordinate getCenterPoint() const;
    int getZoomLevel() const { return min_zoom; }

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("color", color);
        v("west_bound", west_bound);
        v("east_bound", east_bound);
        v("north_bound", north_bound);
        v("south_bound", south_bound);
        v("max_zoom", max_zoom);
        v("min_zoom", min_zoom);
    }
};
