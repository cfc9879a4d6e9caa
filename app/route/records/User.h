#pragma once

#include <string>
#include <vector>

#include "app/route/records/RouteObject.h"

// The logged-in user, as the login and registration replies give it.
struct User {
    std::string email;
    int userid = 0;
    std::string username;
    std::string role;
    std::string score;
    std::string premium;
    std::vector<RouteObject> routes;  // the routes the user has acquired

    const std::vector<RouteObject>& getRoutes() const { return routes; }
    void setRoutes(std::vector<RouteObject> list) { routes = std::move(list); }
    // True when the user has acquired a route with the same id.
    bool hasRoute(const RouteObject& route) const;

    template <class V>
    void Fields(V& v) {
        v("email", email);
        v("userid", userid);
        v("username", username);
        v("role", role);
        v("score", score);
        v("premium", premium);
        v("routes", routes);
    }
};
