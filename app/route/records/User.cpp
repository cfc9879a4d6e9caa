/*
 * Looks for a route among the acquired ones by id alone.
 */
#include "app/route/records/User.h"

#include <algorithm>

bool User::hasRoute(const RouteObject& route) const {
    return std::any_of(routes.begin(), routes.end(), [&](const RouteObject& r) { return r.id == route.id; });
}
