/*
 * Turns the sample server's generated JSON document into a QuonApp held in memory, so a bench can
 * fill its container without fetching anything. Starting points go into a map by id first, because
 * the themes' routes name theirs by id. The themes are then walked in document order, each route
 * taking its theme's id and a copy of its point.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/route/records/QuonApp.h"
#include "tools/sample-server/lib/SampleContent.h"

namespace benchapp {

// A text of the generated app: plain, or per language.
template <class Json>
std::string text(const Json& value) {
    // A text per language must have an "nl" entry, as the Dutch text is the one taken.
    return value.is_string() ? value.template get<std::string>() : value["nl"].template get<std::string>();
}

// The generated sample app of themes x routesPerTheme: its zoom limits, themes, published
// routes and starting points as the start-up leaves them.
inline std::shared_ptr<QuonApp> generatedApp(int themes, int routesPerTheme) {
    const auto content = sampleserver::SampleContent::generated(themes, routesPerTheme);
    const auto& doc = content.document();
    auto app = std::make_shared<QuonApp>();
    app->max_zoom = doc["app"]["max_zoom"].get<int>();
    app->min_zoom = doc["app"]["min_zoom"].get<int>();
    std::map<int, Startingpoint> points;
    for (const auto& sp : doc["startingpoints"]) {
        const int id = sp["id"].get<int>();
        points[id] = Startingpoint(id, sp["startingpoint"]["latitude"].get<float>(), sp["startingpoint"]["longitude"].get<float>());
    }
    for (const auto& t : doc["themes"]) {
        Theme theme;
        theme.id = t["id"].get<int>();
        theme.theme.name = text(t["theme"]["name"]);
        for (const auto& r : t["routes"]) {
            RouteObject route;
            route.id = r["id"].get<int>();
            route.theme_id = theme.id;
            route.name = text(r["route"]["name"]);
            // Set here and not read from the document, so the generated routes share one status.
            route.route.status = 1;
            route.route.routetype = r["route"]["routetype"].get<int>();
            route.route.startingpoint_id = r["route"]["startingpoint_id"].get<int>();
            // A route whose id has no entry in the map keeps its startingpoint_id but is left with
            // the default Startingpoint.
            if (auto at = points.find(route.route.startingpoint_id); at != points.end()) route.route.setStartingpoint(at->second);
            theme.routes.push_back(std::move(route));
        }
        app->themes.push_back(std::move(theme));
    }
    return app;
}

}  // namespace benchapp
