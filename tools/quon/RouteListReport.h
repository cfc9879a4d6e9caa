#pragma once

#include <string>
#include <vector>

class RouteListController;

namespace quoncli {

// One entry of the route list as shown.
struct RouteListEntry {
    std::string kind;  // route, retailer, app-poi
    int id = 0;
    std::string name;
    std::string distance;  // the entry's label: kilometres, empty without a place

    template <class V> void Fields(V& v) {
        v("kind", kind);
        v("id", id);
        v("name", name);
        v("distance_km", distance);
    }
};

// What the route list shows: the entries on show in list order and the filter's count
// label, as text for people or one JSON document for scripts.
struct RouteListReport {
    std::vector<RouteListEntry> entries;
    std::string count;

    static RouteListReport of(const RouteListController& list);
    std::string text() const;
    std::string json() const;

    template <class V> void Fields(V& v) {
        v("entries", entries);
        v("count", count);
    }
};

}  // namespace quoncli
