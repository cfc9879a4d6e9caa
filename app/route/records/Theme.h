#pragma once

#include <vector>

#include "app/route/records/RouteObject.h"
#include "app/route/records/ThemeDetails.h"

// A theme of the app with its routes.
struct Theme {
    int id = 0;
    ThemeDetails theme;
    std::vector<RouteObject> routes;  // filled by the routes-per-theme replies

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("theme", theme);
        v("routes", routes);
    }
};
