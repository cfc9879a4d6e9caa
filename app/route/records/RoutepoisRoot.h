/*
 * Receives the parsed route-POI reply, from which RouteObject's rebuild moves each POI out.
 */
#pragma once

#include <vector>

#include "app/route/records/RoutepoiHolder.h"

// The route-POI reply.
struct RoutepoisRoot {
    std::vector<RoutepoiHolder> routepois;

    template <class V>
    void Fields(V& v) {
        v("routepois", routepois);
    }
};
