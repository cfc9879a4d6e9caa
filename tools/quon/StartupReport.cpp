/*
 * Copies the filled container into plain records and renders these as a text table or as JSON.
 * fromContainer() gathers the app, the user, the themes with their routes and the flat lists, and
 * sorts routes only when a location is given. It does not fill provider, which text() prints as it
 * stands. A negative distance means "none" throughout, in the sorting as well as in the table.
 */
#include "tools/quon/StartupReport.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/shared/GeoUtils.h"
#include "app/state/QuonContainer.h"
#include "engine/json/JsonUtility.h"

namespace quoncli {

namespace {

std::string kindName(RouteType type) {
    switch (type) {
        case RouteType::Car: return "car";
        case RouteType::Walking: return "walking";
        case RouteType::Bicycle: return "bicycle";
    }
    // Reached by a value outside the three cases, as the switch has no default.
    return "unknown";
}

std::string priceText(const std::string& price) {
    // The price is compared as text, not as a number: these four spellings are free, and any other
    // goes out unchanged, so "2.50" becomes "EUR 2.50".
    if (price.empty() || price == "0" || price == "0.0" || price == "0.00") return "free";
    return "EUR " + price;
}

}  // namespace

StartupReport StartupReport::fromContainer(QuonContainer& container,
                                           const std::optional<platform::GeoCoordinate>& location) {
    StartupReport report;
    report.status = "loaded";
    const QuonApp& app = *container.serverApp;
    report.app_id = app.id;
    report.bundle_id = app.bundle_id;
    if (container.u) report.user = container.u->email;
    // One pass over the routes for all their starting points.
    const auto points = container.startingPointIndex();
    for (Theme& theme : container.getThemes()) {
        ReportTheme t{theme.id, theme.theme.name, {}};
        for (RouteObject& route : theme.routes) {
            ReportRoute r;
            r.id = route.id;
            // The name in the inner route record comes first; the outer one stands in when that is
            // empty.
            r.name = route.route.name.empty() ? route.name : route.route.name;
            r.kind = kindName(route.route.GetRouteType());
            r.price = priceText(route.route.price);
            r.on_device = route.isCached();
            // A status of 1 in either of the two records is enough.
            r.published = route.route.status == 1 || route.status == 1;
            // Routes that share a starting point have it on the first of them only.
            if (location) {
                if (const Startingpoint* sp = points.of(route)) {
                    const auto start = sp->GetLatitudeLongitude();
                    r.distance_m = GeoUtils::distanceInMeters(location->x, location->y, start.x, start.y);
                }
            }
            t.routes.push_back(std::move(r));
        }
        if (location) {
            // The test for a distance comes first because -1 would otherwise sort ahead of every
            // real one: 500, -1, 120 becomes 120, 500, -1. Two routes without a distance compare
            // as equal, and the stable sort leaves them in the container's order.
            std::stable_sort(t.routes.begin(), t.routes.end(), [](const ReportRoute& a, const ReportRoute& b) {
                const bool aHas = a.distance_m >= 0;
                const bool bHas = b.distance_m >= 0;
                if (aHas != bHas) return aHas;
                return a.distance_m < b.distance_m;
            });
        }
        report.themes.push_back(std::move(t));
    }
    for (const RetailerHolder& r : container.getRetailers()) {
        report.retailers.push_back({r.id, r.retailer.name, r.retailer.address + ", " + r.retailer.city});
    }
    for (const EventHolder& e : container.GetEvents()) {
        report.events.push_back({e.eventDetails.id, e.eventDetails.name, e.eventDetails.start_date});
    }
    for (const AppPoi& p : container.getAppPois()) {
        // Four decimals are steps of about 11 metres in latitude.
        report.app_pois.push_back({p.id, p.name, fmt::format("{:.4f}, {:.4f}", p.latitude, p.longitude)});
    }
    for (const AppLanguage& l : container.getLanguages()) {
        report.languages.push_back({l.id, l.name, l.locale});
    }
    return report;
}

std::string StartupReport::text() const {
    std::string out = fmt::format("App {} ({}), {} provider{}\n", app_id, bundle_id, provider,
                                  user.empty() ? "" : ", logged in as " + user);
    // With a location, a route without a starting point shows "-" in the distance column.
    const bool distances = std::ranges::any_of(themes, [](const ReportTheme& t) {
        return std::ranges::any_of(t.routes, [](const ReportRoute& r) { return r.distance_m >= 0; });
    });
    for (const ReportTheme& t : themes) {
        out += fmt::format("\nTheme {} \"{}\"\n", t.id, t.name);
        for (const ReportRoute& r : t.routes) {
            std::string distance;
            // Both forms take twelve columns, eight for the value and four for the unit and
            // spaces, so the ids stay aligned. When no route of any theme has a distance, the
            // column is left out altogether.
            if (r.distance_m >= 0) distance = fmt::format("{:>8.0f} m  ", r.distance_m);
            else if (distances) distance = fmt::format("{:>8} m  ", "-");
            out += fmt::format("  {}{:>5}  {:<32} {:<8} {:<10} {}{}\n", distance, r.id, r.name, r.kind, r.price,
                               r.on_device ? "on device" : "-", r.published ? "" : "  (unpublished)");
        }
    }
    // An empty list still prints its title, with a count of 0.
    auto list = [&out](std::string_view title, const std::vector<ReportItem>& items) {
        out += fmt::format("\n{} ({})\n", title, items.size());
        for (const ReportItem& i : items) out += fmt::format("  {:>5}  {:<32} {}\n", i.id, i.name, i.detail);
    };
    list("Retailers", retailers);
    list("Events", events);
    list("App POIs", app_pois);
    list("Languages", languages);
    return out;
}

std::string StartupReport::json() const { return engine::JsonUtility::ToJson(*this, true); }

}  // namespace quoncli
