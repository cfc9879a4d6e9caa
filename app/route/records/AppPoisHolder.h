#pragma once

#include "app/route/records/AppPoi.h"
#include "app/route/records/QuonImage.h"

// One entry of the app-POI reply; its image belongs on its POI.
struct AppPoisHolder {
    int id = 0;
    AppPoi poi;
    QuonImage image;

    void copyImageToPoi() { poi.image = image; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("poi", poi);
        v("image", image);
    }
};
