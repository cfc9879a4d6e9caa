#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/map/GeoCoordinate.h"

class QuonContainer;

namespace quoncli {

// What the start-up screens would show, as plain records: printed as text for people and
// as one JSON document (--json) for scripts.
struct ReportRoute {
    int id = 0;
    std::string name;
    std::string kind;  // walking, bicycle, car
    std::string price;
    bool on_device = false;
    // From --location to the route's starting point; -1 without a location or when the
    // route has no starting point (such routes are listed last).
    double distance_m = -1.0;
    bool published = false;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("kind", kind);
        v("price", price);
        v("on_device", on_device);
        v("distance_m", distance_m);
        v("published", published);
    }
};

struct ReportTheme {
    int id = 0;
    std::string name;
    std::vector<ReportRoute> routes;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("routes", routes);
    }
};

struct ReportItem {
    int id = 0;
    std::string name;
    std::string detail;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("detail", detail);
    }
};

struct StartupReport {
    std::string status;  // loaded, waiting_for_network
    int app_id = 0;
    std::string bundle_id;
    std::string provider;  // online, offline
    std::string user;
    std::vector<ReportTheme> themes;
    std::vector<ReportItem> retailers;
    std::vector<ReportItem> events;
    std::vector<ReportItem> app_pois;
    std::vector<ReportItem> languages;

    template <class V> void Fields(V& v) {
        v("status", status);
        v("app_id", app_id);
        v("bundle_id", bundle_id);
        v("provider", provider);
        v("user", user);
        v("themes", themes);
        v("retailers", retailers);
        v("events", events);
        v("app_pois", app_pois);
        v("languages", languages);
    }

    // From the filled container; routes of each theme nearest first when a location is given.
    static StartupReport fromContainer(QuonContainer& container, const std::optional<platform::GeoCoordinate>& location);
    std::string text() const;
    std::string json() const;
};

}  // namespace quoncli
