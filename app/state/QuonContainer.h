#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/route/records/AppLanguage.h"
#include "app/route/records/AppPoi.h"
#include "app/route/records/EventHolder.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RetailerHolder.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/Startingpoint.h"
#include "app/route/records/Theme.h"
#include "app/route/records/Tutorial.h"
#include "app/route/records/User.h"
#include "app/shared/RangeObservableCollection.h"
#include "app/state/Bound.h"
#include "engine/core/DataAsset.h"
#include "engine/ui/Color.h"
#include "platform/map/GeoCoordinate.h"

// The app state every screen reads: the loaded app record with its themes and routes, the
// routes on show, the chosen route and the logged-in user. One instance lives for the run.
//
// Records are shared, not copied: routes and starting points are handed out as pointers
// into the app record (each keeps that record alive), so the route in selectedRoutes, in
// selectedRoute and in the theme is one object, and a screen holding a route from an
// earlier filling never dangles. The app's lists (themes, tutorials, languages,
// retailers, events, app POIs) are the app record's own, read through the getters.
class QuonContainer : public engine::DataAsset {
public:
    using RouteRef = std::shared_ptr<RouteObject>;
    using RouteCollection = Generics::Collections::RangeObservableCollection<RouteRef>;

    QuonContainer();
    explicit QuonContainer(std::string name);

    // Set in the editor.
    engine::Color defaultColor;
    std::string m_StyleUrl;  // empty: the map's default style

    // Copied from the app record by fromQuonApp.
    float north_bound = 0.0f;
    float east_bound = 0.0f;
    float west_bound = 0.0f;
    float south_bound = 0.0f;
    int max_zoom = 0;
    int min_zoom = 0;
    std::string poi_marker;

    // The logged-in user; null when nobody is logged in. Shared with the user provider,
    // which replaces the user's routes in place.
    std::shared_ptr<User> u;
    // The routes on show; no duplicates. Never null; each filling makes a new one, so
    // subscribers of the old one must subscribe again.
    std::shared_ptr<RouteCollection> selectedRoutes;
    std::shared_ptr<RouteObject> selectedRoute;
    // The app record; never null (an empty record before the first filling).
    std::shared_ptr<QuonApp> serverApp;

    // Takes the app record (shared, not copied) and shows all of its routes. The caller
    // hands over a record it no longer reshapes: routes are pointers into its lists. The
    // user, the selected route and the editor-set fields stay.
    void fromQuonApp(std::shared_ptr<QuonApp> app);
    // Takes a reloaded record of the same app (the reload after a login) and keeps what is
    // on show: the routes of the selection and the selected route follow their ids into the
    // new record, in one change of the same collection (its followers stay subscribed);
    // routes the new record lacks drop out of the selection. Inline because the user
    // provider, in the library below this one, calls it.
    void replaceApp(std::shared_ptr<QuonApp> app) {
        if (!app) return;
        auto routeWithId = [&app](int id) -> RouteRef {
            for (Theme& theme : app->themes) {
                for (RouteObject& route : theme.routes) {
                    if (route.id == id) return RouteRef(app, &route);
                }
            }
            return nullptr;
        };
        std::vector<RouteRef> shown;
        for (const RouteRef& route : selectedRoutes->Items()) {
            if (RouteRef now = routeWithId(route->id)) shown.push_back(std::move(now));
        }
        if (selectedRoute) {
            if (RouteRef now = routeWithId(selectedRoute->id)) selectedRoute = std::move(now);
        }
        serverApp = std::move(app);
        selectedRoutes->ReplaceRange(shown);
    }

    std::vector<Theme>& getThemes() { return serverApp->themes; }
    const std::vector<Theme>& getThemes() const { return serverApp->themes; }
    // A new list: every theme's routes, theme by theme, in order.
    std::vector<RouteRef> getAllRoutes() const;
    const std::shared_ptr<RouteCollection>& getRoutesObservable() const { return selectedRoutes; }

    // "my_routes": the user's routes; "all_routes": adds every published route; otherwise
    // the theme of that name (any letter case) with its published routes.
    void SetSelectedTheme(std::string_view themeName);

    void SetSelectedRoute(std::shared_ptr<RouteObject> route) { selectedRoute = std::move(route); }
    const std::shared_ptr<RouteObject>& GetSelectedRoute() const { return selectedRoute; }
    void setUser(std::shared_ptr<User> user) { u = std::move(user); }
    const std::shared_ptr<User>& getUser() const { return u; }

    // One starting point per group, in getAllRoutes() order: routes with the same
    // startingpoint_id share the one of the first of them that has a starting point (the
    // server gives it to the first only); a route with startingpoint_id 0 is a group of its
    // own with the point derived from its first POI. Routes without a starting point (the
    // server had none, or it could not be loaded) are left out.
    std::vector<std::shared_ptr<Startingpoint>> getAllStartingPoints() const;
    // The starting point of the route's group; null when it has none.
    std::shared_ptr<Startingpoint> startingPointOf(const RouteObject& route) const;
    // The groups of one pass over the routes, for looking up the points of many routes: the
    // points of getAllStartingPoints() in its order, the point of each shared id, and the own
    // point of each route without an id. Points into the app: valid while the container keeps
    // its app and the app its routes.
    struct StartingPointIndex {
        std::vector<Startingpoint*> points;
        std::unordered_map<int, Startingpoint*> byId;
        std::unordered_map<const RouteObject*, Startingpoint*> own;
        // The point startingPointOf() hands out for the route; null where it has none (or is
        // a route of another filling, for which startingPointOf() makes a copy).
        Startingpoint* of(const RouteObject& route) const;
    };
    StartingPointIndex startingPointIndex() const;
    // The routes of sp's group, in getAllRoutes() order: every route whose startingpoint_id
    // is sp.id, or for a derived point the route it was derived from.
    std::vector<RouteRef> routesWithStartingpoint(const Startingpoint& sp) const;
    // The mean position of all starting points; (0, 0) when there are none.
    platform::GeoCoordinate getCenterPoint() const;
    int getZoomLevel() const { return min_zoom; }
    // 0 for a value that is no side.
    float getBound(Bound b) const;

    const std::string& getPoiMarker() const { return poi_marker; }
    std::vector<AppLanguage>& getLanguages() { return serverApp->app_languages; }
    const std::vector<AppLanguage>& getLanguages() const { return serverApp->app_languages; }
    std::vector<Tutorial>& GetTutorials() { return serverApp->tutorials; }
    const std::vector<Tutorial>& GetTutorials() const { return serverApp->tutorials; }
    std::vector<EventHolder>& GetEvents() { return serverApp->events; }
    const std::vector<EventHolder>& GetEvents() const { return serverApp->events; }
    std::vector<RetailerHolder>& getRetailers() { return serverApp->retailers; }
    const std::vector<RetailerHolder>& getRetailers() const { return serverApp->retailers; }
    std::vector<AppPoi>& getAppPois() { return serverApp->appPois; }
    const std::vector<AppPoi>& getAppPois() const { return serverApp->appPois; }
};
