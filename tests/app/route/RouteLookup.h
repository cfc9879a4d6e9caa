#pragma once

#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"

// The route with the id in any theme of the app; null when there is none.
inline RouteObject* routeById(QuonApp& app, int id) {
    for (Theme& theme : app.themes) {
        for (RouteObject& route : theme.routes) {
            if (route.id == id) return &route;
        }
    }
    return nullptr;
}
