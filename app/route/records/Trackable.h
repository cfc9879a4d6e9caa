#pragma once

#include <string>

// Where a POI's AR content stands, and the image that may track it.
struct Trackable {
    int id = 0;
    std::string trackable_type;
    std::string img_url;
    double latitude = 0.0;
    double longitude = 0.0;
    std::string updated_at;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("trackable_type", trackable_type);
        v("img_url", img_url);
        v("latitude", latitude);
        v("longitude", longitude);
        v("updated_at", updated_at);
    }
};
