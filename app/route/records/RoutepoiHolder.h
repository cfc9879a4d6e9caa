#pragma once

#include "app/route/records/QuonImage.h"
#include "app/route/records/Routepoi.h"

// One entry of the route-POI reply; its images belong on its POI.
struct RoutepoiHolder {
    int id = 0;
    Routepoi routepoi;
    QuonImage image;
    QuonImage treasure_image;
    QuonImage treasure_inactive_image;

    // Copies the holder's three images onto its POI, as every reader of the reply must
    // before the POI is used.
    void copyImagesToPoi() {
        routepoi.image = image;
        routepoi.treasure_image = treasure_image;
        routepoi.treasure_inactive_image = treasure_inactive_image;
    }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("routepoi", routepoi);
        v("image", image);
        v("treasure_image", treasure_image);
        v("treasure_inactive_image", treasure_inactive_image);
    }
};
