/*
 * Fills the app state from a record and answers queries about its routes, themes and starting
 * points. Route queries walk the themes in order and return pointers that share ownership of the
 * whole record. Theme selection changes the existing collection, whereas a new filling replaces
 * it. The starting-point queries rest on startingPointIndex(), which is rebuilt on each call, so a
 * caller with many routes does better to keep one index.
 */
#include "app/state/QuonContainer.h"

#include <algorithm>
#include <cctype>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "engine/core/Log.h"

namespace {

// The bytes are taken as unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 can be in a plain char.
bool sameAsciiIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Theme names are Dutch texts with accented letters, and the menu hands them over
// upper-cased, so letter case is compared the Unicode way. Text that is not UTF-8 falls
// back to comparing ASCII letters only.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Identical bytes, two empty texts included, need no pattern.
    if (a == b) return true;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The first text becomes a literal pattern, so a "." or "(" in a name has no special meaning.
    // Anchoring at both ends demands the whole text: "Kunst" does not match "Kunstroute", while
    // "é" matches "É".
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(a.data()), a.size(),
                                     PCRE2_LITERAL | PCRE2_CASELESS | PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED,
                                     &error, &errorOffset, nullptr);
    if (!code) return sameAsciiIgnoringCase(a, b);
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    int rc = match ? pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(b.data()), b.size(), 0, 0, match, nullptr)
                   : PCRE2_ERROR_NOMEMORY;
    // Null is accepted here, so a failed allocation needs no branch of its own.
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    // Zero or more is a match and NOMATCH a definite no. Other codes, such as for a second text
    // that is not UTF-8, lead to the ASCII comparison.
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    return sameAsciiIgnoringCase(a, b);
}

}  // namespace

QuonContainer::QuonContainer() : QuonContainer(std::string()) {}

// Both shared members are filled from the beginning, so the methods can dereference them without a
// null test.
QuonContainer::QuonContainer(std::string name)
    : engine::DataAsset(std::move(name)),
      selectedRoutes(std::make_shared<RouteCollection>(false)),
      serverApp(std::make_shared<QuonApp>()) {}

void QuonContainer::fromQuonApp(std::shared_ptr<QuonApp> app) {
    if (!app) {
        engine::Log::warning("[QuonContainer] No app record to fill from; the container stays as it is", this);
        return;
    }
    // The record goes in first: getAllRoutes() and the copies below read serverApp, and app is
    // empty after the move.
    serverApp = std::move(app);
    selectedRoutes = std::make_shared<RouteCollection>(false);
    selectedRoutes->AddRange(getAllRoutes());
    north_bound = serverApp->north_bound;
    east_bound = serverApp->east_bound;
    west_bound = serverApp->west_bound;
    south_bound = serverApp->south_bound;
    max_zoom = serverApp->max_zoom;
    min_zoom = serverApp->min_zoom;
    poi_marker = serverApp->poi_marker;
}

// Each pointer addresses one route but owns a share of serverApp. Adding or removing themes or
// routes in the record could move them and leave these pointers dangling.
std::vector<QuonContainer::RouteRef> QuonContainer::getAllRoutes() const {
    std::vector<RouteRef> all;
    for (auto& theme : serverApp->themes)
        for (auto& route : theme.routes) all.emplace_back(serverApp, &route);
    return all;
}

void QuonContainer::SetSelectedTheme(std::string_view themeName) {
    auto published = [](const RouteObject& r) { return r.route.status == 1; };

    if (themeName == "my_routes") {
        // With nobody logged in the selection stays as it was.
        if (!u) return;
        auto all = getAllRoutes();
        std::vector<RouteRef> mine;
        // The result follows the order of the user's list but holds the app record's own objects,
        // matched by id. User ids 7, 3 and 9 give routes 7 and 3 when the app has no route 9. The
        // published status plays no part here.
        for (const auto& owned : u->routes) {
            auto it = std::ranges::find_if(all, [&](const RouteRef& r) { return r->id == owned.id; });
            if (it != all.end()) mine.push_back(*it);
        }
        selectedRoutes->Clear();
        selectedRoutes->AddRange(mine);
        return;
    }

    if (themeName == "all_routes") {
        std::vector<RouteRef> shown;
        for (auto& r : getAllRoutes())
            if (published(*r)) shown.push_back(std::move(r));
        // Nothing is cleared first, so routes already on show stay, unpublished ones included.
        selectedRoutes->AddRange(shown);
        return;
    }

    auto& themes = serverApp->themes;
    auto theme = std::ranges::find_if(themes, [&](const Theme& t) { return sameIgnoringCase(t.theme.name, themeName); });
    // An unknown theme name leaves the selection unchanged.
    if (theme == themes.end()) return;

    const int themeId = theme->id;
    // Routes of this theme that are already on show stay in the collection; the published ones are
    // added after them.
    selectedRoutes->RemoveAll([themeId](const RouteRef& r) { return r->theme_id != themeId; });
    std::vector<RouteRef> shown;
    for (auto& route : theme->routes)
        if (published(route)) shown.emplace_back(serverApp, &route);
    selectedRoutes->AddRange(shown);
}

// Three routes with ids 5, 0 and 5, each with a starting point, give two points: the first
// route's, filed under id 5, and the second route's own. The third is skipped because try_emplace
// keeps the first entry, so each group appears once in points.
QuonContainer::StartingPointIndex QuonContainer::startingPointIndex() const {
    StartingPointIndex index;
    for (Theme& theme : serverApp->themes) {
        for (RouteObject& r : theme.routes) {
            if (!r.route.hasStartingpoint) continue;
            const int id = r.route.startingpoint_id;
            Startingpoint* point = &r.route.startingpoint;
            if (id == 0) {
                index.own.emplace(&r, point);
            } else if (!index.byId.try_emplace(id, point).second) {
                continue;
            }
            index.points.push_back(point);
        }
    }
    return index;
}

// A shared id finds the group's point even for a route that carries none itself. A route with id 0
// is found by its address, so an equal route from another record yields null.
Startingpoint* QuonContainer::StartingPointIndex::of(const RouteObject& route) const {
    if (route.route.startingpoint_id != 0) {
        const auto found = byId.find(route.route.startingpoint_id);
        return found != byId.end() ? found->second : nullptr;
    }
    const auto found = own.find(&route);
    return found != own.end() ? found->second : nullptr;
}

std::vector<std::shared_ptr<Startingpoint>> QuonContainer::getAllStartingPoints() const {
    std::vector<std::shared_ptr<Startingpoint>> points;
    for (Startingpoint* point : startingPointIndex().points) points.emplace_back(serverApp, point);
    return points;
}

std::shared_ptr<Startingpoint> QuonContainer::startingPointOf(const RouteObject& route) const {
    if (Startingpoint* point = startingPointIndex().of(route)) return {serverApp, point};
    // A route of an earlier filling with a point of its own gets a copy.
    if (route.route.startingpoint_id != 0 || !route.route.hasStartingpoint) return nullptr;
    // The copy stands alone: changing it does not reach the route, and holding it does not keep an
    // app record alive.
    return std::make_shared<Startingpoint>(route.route.startingpoint);
}

std::vector<QuonContainer::RouteRef> QuonContainer::routesWithStartingpoint(const Startingpoint& sp) const {
    std::vector<RouteRef> routes;
    for (auto& r : getAllRoutes()) {
        // A point with derivedFromRoute 12 yields route 12, provided that route has no shared id.
        // A point with derivedFromRoute 0 and id 5 yields every route with startingpoint_id 5. The
        // test against 0 keeps routes without a shared id out of a point whose own id is 0.
        const bool inGroup = sp.derivedFromRoute != 0
                                 ? r->id == sp.derivedFromRoute && r->route.startingpoint_id == 0
                                 : r->route.startingpoint_id != 0 && r->route.startingpoint_id == sp.id;
        if (inGroup) routes.push_back(std::move(r));
    }
    return routes;
}

platform::GeoCoordinate QuonContainer::getCenterPoint() const {
    auto points = getAllStartingPoints();
    // Returns early because the mean below would divide by zero.
    if (points.empty()) return {0.0, 0.0};
    double latitude = 0.0;
    double longitude = 0.0;
    for (const auto& sp : points) {
        latitude += sp->latitude;
        longitude += sp->longitude;
    }
    // Each group weighs the same however many routes share its point. Latitudes 52 and 53 give
    // 52.5; the sums run in double and only the result is narrowed to float.
    const double n = static_cast<double>(points.size());
    return {static_cast<float>(latitude / n), static_cast<float>(longitude / n)};
}

float QuonContainer::getBound(Bound b) const {
    switch (b) {
        case Bound::North: return north_bound;
        case Bound::East: return east_bound;
        case Bound::South: return south_bound;
        case Bound::West: return west_bound;
    }
    // Reached only when a number outside the four sides was cast to Bound.
    return 0.0f;
}
