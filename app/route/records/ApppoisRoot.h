/*
 * Reads the entries under "pois"; putting an entry's image on its POI takes a separate
 * copyImageToPoi call.
 */
#pragma once

#include <vector>

#include "app/route/records/AppPoisHolder.h"

// The app-POI reply.
struct ApppoisRoot {
    std::vector<AppPoisHolder> pois;

    template <class V>
    void Fields(V& v) {
        v("pois", pois);
    }
};
