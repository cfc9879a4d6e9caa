#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/check/CheckFinding.h"
#include "app/check/RecordPath.h"

class QuonApp;
class RouteObject;

// What a content check found: the findings in the order they were made, the routes left
// apart because they are not published, and what was fetched.
class CheckReport {
public:
    struct Unpublished {
        int id = 0;
        std::string name;
        std::string path;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("name", name);
            v("path", path);
        }
    };

    // A route that was checked, for the report's per-route sections.
    struct Route {
        int id = 0;
        std::string name;
        std::string path;
        std::int32_t pois = 0;
        std::int32_t navigationPoints = 0;
        // The route as the check read it (its POIs, and its line once that was fetched),
        // for a picture of it on the map; not part of the document.
        std::shared_ptr<RouteObject> details;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("name", name);
            v("path", path);
            v("pois", pois);
            v("navigation_points", navigationPoints);
        }
    };

    std::string bundle;
    // The route server gave no reply at all (refused, not resolved, TLS, dropped).
    bool unreachable = false;
    std::string unreachableReason;
    std::vector<CheckFinding> findings;
    std::vector<Unpublished> unpublished;
    std::vector<Route> routes;
    // The app as the check read it (themes, routes, colours, bounds), for the map pictures;
    // null when the check did not get that far. Not part of the document.
    std::shared_ptr<QuonApp> app;
    int routesChecked = 0;
    int urlsFetched = 0;
    std::int64_t bytes = 0;

    void error(std::string_view kind, const RecordPath& path, std::string url, std::string reason);
    void warning(std::string_view kind, const RecordPath& path, std::string url, std::string reason);
    void add(std::string_view severity, std::string_view kind, std::string path, std::string url, std::string reason);

    int errors() const;
    int warnings() const;
    // 0 nothing wrong (warnings alone included), 1 errors found, 3 server unreachable.
    int exitStatus() const;

    // The findings at the path or below it.
    int findingsBelow(const std::string& path) const;

    // One document: {"summary": {...}, "findings": [...], "unpublished": [...], "routes": [...]}.
    std::string json() const;
    // One line per finding and a summary line, for a terminal.
    std::string text() const;
};
