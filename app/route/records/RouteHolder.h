#pragma once

#include <vector>

#include "app/route/records/RouteObject.h"

// The routes-per-theme and routes-for-user reply.
struct RouteHolder {
    std::vector<RouteObject> routes;

    template <class V>
    void Fields(V& v) {
        v("routes", routes);
    }
};
