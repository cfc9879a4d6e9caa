/*
 * Checks the state object that holds the app record, the logged-in user, the chosen route and the
 * observable collection of routes on show. Filling it from a record puts every route into a new
 * collection, and choosing a theme then changes that collection in place and notifies its
 * listeners. Most expectations compare addresses as well as ids, because routes and starting
 * points must be the app record's own objects and not copies. The rest covers starting points,
 * which are grouped over the routes that share them, the map's centre and bounds, and the
 * container's behaviour before it is filled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/state/QuonContainer.h"

namespace {

using RouteRef = QuonContainer::RouteRef;

// Sets only the id of the starting point, as for a route that refers to one without having
// received its record. Tests add the record with setStartingpoint. A status of 1 stands for
// published, 0 for unpublished.
RouteObject route(int id, int themeId, int status, int startingpointId) {
    RouteObject r;
    r.id = id;
    r.theme_id = themeId;
    r.name = "route " + std::to_string(id);
    r.route.status = status;
    r.route.startingpoint_id = startingpointId;
    return r;
}

Theme theme(int id, std::string name, std::vector<RouteObject> routes) {
    Theme t;
    t.id = id;
    t.theme.name = std::move(name);
    t.routes = std::move(routes);
    return t;
}

// Two themes. Routes 1 and 2 share starting point 100, which only route 1 received from
// the server; route 2 is unpublished.
std::shared_ptr<QuonApp> sampleApp() {
    auto app = std::make_shared<QuonApp>();
    app->id = 5;
    app->themes.push_back(theme(10, "Cultuur", {route(1, 10, 1, 100), route(2, 10, 0, 100)}));
    app->themes.push_back(theme(20, "Natuur & Één", {route(3, 20, 1, 200), route(4, 20, 1, 300)}));
    // The points are set on the routes in their final place, after the themes were moved into the
    // app.
    app->themes[0].routes[0].route.setStartingpoint(Startingpoint(100, 52.0f, 5.0f));
    app->themes[1].routes[0].route.setStartingpoint(Startingpoint(200, 51.0f, 4.0f));
    app->themes[1].routes[1].route.setStartingpoint(Startingpoint(300, 53.5f, 6.5f));
    app->north_bound = 53.1f;
    app->east_bound = 7.2f;
    app->south_bound = 50.7f;
    app->west_bound = 3.3f;
    app->max_zoom = 18;
    app->min_zoom = 9;
    app->poi_marker = "https://cdn.example/marker.png";
    app->tutorials.resize(2);
    app->app_languages.resize(3);
    return app;
}

// Reduces routes to their ids in order, so that a comparison covers both the content and the
// sequence.
std::vector<int> ids(const std::vector<RouteRef>& routes) {
    std::vector<int> out;
    for (const auto& r : routes) out.push_back(r->id);
    return out;
}

class QuonContainerTest : public ::testing::Test {
protected:
    void SetUp() override { container.fromQuonApp(app); }

    // Reads the collection that is current at the time of the call, so it also works after a
    // refill has replaced it.
    std::vector<int> shown() const { return ids(container.selectedRoutes->Items()); }
    // Counts the notifications of the current collection from now on.
    int* countNotifications() {
        notifications = 0;
        container.selectedRoutes->CollectionChanged.addListener([this](const auto&) { ++notifications; });
        return &notifications;
    }
    // Logs in a user whose routes carry ids the app may know. Their theme and starting point are
    // 0, so a test would notice if these copies were shown in place of the app's routes.
    void logIn(std::vector<int> routeIds) {
        auto user = std::make_shared<User>();
        user->userid = 77;
        // The user's routes are the server's copies, not the app's objects.
        for (int id : routeIds) user->routes.push_back(route(id, 0, 1, 0));
        container.setUser(user);
    }

    std::shared_ptr<QuonApp> app = sampleApp();
    QuonContainer container;
    int notifications = 0;
};

TEST_F(QuonContainerTest, FillingShowsEveryRouteAsTheAppsOwnObjects) {
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4}));  // the unpublished route too
    EXPECT_FALSE(container.selectedRoutes->AllowsDuplicates());
    EXPECT_EQ(container.serverApp, app);
    // Index 2 is route 3, the first of the second theme. Comparing addresses shows that the
    // collection refers to the object inside the record.
    EXPECT_EQ(container.selectedRoutes->Items()[2].get(), &app->themes[1].routes[0]);
    // The getters hand out references to the lists inside the record, so the addresses must be the
    // same.
    EXPECT_EQ(&container.getThemes(), &app->themes);
    EXPECT_EQ(&container.GetTutorials(), &app->tutorials);
    EXPECT_EQ(&container.getLanguages(), &app->app_languages);
    EXPECT_EQ(&container.getRetailers(), &app->retailers);
    EXPECT_EQ(&container.GetEvents(), &app->events);
    EXPECT_EQ(&container.getAppPois(), &app->appPois);
    EXPECT_EQ(container.getPoiMarker(), "https://cdn.example/marker.png");
    EXPECT_EQ(ids(container.getAllRoutes()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(QuonContainerTest, RefillingKeepsUserSelectionAndEditorFieldsButStartsANewCollection) {
    logIn({1});
    container.defaultColor = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
    container.m_StyleUrl = "style://streets";
    // Index 3 is route 4, which the next record will lack. That makes it a choice the refill
    // cannot find again.
    container.SetSelectedRoute(container.getAllRoutes()[3]);
    auto oldCollection = container.getRoutesObservable();
    int* oldNotifications = countNotifications();

    auto next = sampleApp();
    next->themes[1].routes.pop_back();
    container.fromQuonApp(next);
    // From here the test no longer holds the first record, so route 4 stays valid only through the
    // references still held to it.
    app.reset();  // the caller lets go of the first record

    EXPECT_NE(container.getRoutesObservable(), oldCollection);
    EXPECT_EQ(*oldNotifications, 0);  // old subscribers hear nothing of the new filling
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(container.getUser());
    EXPECT_EQ(container.getUser()->userid, 77);
    EXPECT_EQ(container.defaultColor, (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(container.m_StyleUrl, "style://streets");
    // The chosen route of the earlier filling is still a live object.
    ASSERT_TRUE(container.GetSelectedRoute());
    EXPECT_EQ(container.GetSelectedRoute()->id, 4);
    EXPECT_EQ(container.GetSelectedRoute()->name, "route 4");
}

TEST_F(QuonContainerTest, ThemeSelection) {
    // One walk through the theme choices, starting from a freshly filled container. Only the last
    // step's notifications are counted, since the earlier steps just prepare the state.
    struct Case {
        const char* name;
        std::vector<int> userRoutes;  // empty: nobody logged in
        std::vector<std::string> steps;
        std::vector<int> shownAfter;
        int notificationsOfLastStep;
    };
    // Choosing a theme removes the other themes' routes and adds the theme's missing published
    // ones, with one notification for each part that changes something. From the full list,
    // Cultuur only removes, so the unpublished route 2 stays; after my_routes with route 4, it
    // removes 4 and adds 1 but not 2, which makes two. my_routes clears and then adds: from 4, 99,
    // 1, 4 the unknown 99 and the second 4 are skipped, leaving 4, 1.
    const std::vector<Case> cases = {
        {"all_routes right after filling changes nothing", {}, {"all_routes"}, {1, 2, 3, 4}, 0},
        {"a theme drops the other themes' routes", {}, {"Cultuur"}, {1, 2}, 1},
        {"letter case does not matter", {}, {"cultuur"}, {1, 2}, 1},
        {"accented letters match in either case", {}, {"NATUUR & ÉÉN"}, {3, 4}, 1},
        {"an unknown theme changes nothing", {}, {"Cultuur", "Sport"}, {1, 2}, 0},
        {"all_routes adds the published routes back in one range", {}, {"Natuur & Één", "all_routes"}, {3, 4, 1}, 1},
        {"my_routes without a user changes nothing", {}, {"Cultuur", "my_routes"}, {1, 2}, 0},
        {"my_routes shows the user's routes in the user's order", {4, 99, 1, 4}, {"my_routes"}, {4, 1}, 2},
        {"a theme after my_routes drops the others and adds its published routes", {4}, {"my_routes", "cultuur"}, {1}, 2},
        {"all_routes after my_routes adds only what is missing", {3}, {"my_routes", "all_routes"}, {3, 1, 4}, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case gets its own container, because a choice works on what the previous one left
        // in the collection.
        QuonContainer c;
        c.fromQuonApp(sampleApp());
        if (!tc.userRoutes.empty()) {
            auto user = std::make_shared<User>();
            for (int id : tc.userRoutes) user->routes.push_back(route(id, 0, 1, 0));
            c.setUser(user);
        }
        int count = 0;
        for (std::size_t i = 0; i < tc.steps.size(); ++i) {
            // The listener is attached just before the last step, so count starts there.
            if (i + 1 == tc.steps.size())
                c.selectedRoutes->CollectionChanged.addListener([&count](const auto&) { ++count; });
            c.SetSelectedTheme(tc.steps[i]);
        }
        EXPECT_EQ(ids(c.selectedRoutes->Items()), tc.shownAfter);
        EXPECT_EQ(count, tc.notificationsOfLastStep);
    }
}

TEST_F(QuonContainerTest, MyRoutesShowsTheAppsRouteObjectsAndReportsWhatLeft) {
    logIn({3});
    std::vector<int> removed;
    std::vector<int> added;
    container.selectedRoutes->CollectionChanged.addListener([&](const auto& e) {
        for (const auto& r : e.oldItems) removed.push_back(r->id);
        for (const auto& r : e.newItems) added.push_back(r->id);
    });
    container.SetSelectedTheme("my_routes");
    // Followers (the filter, the map) learn of every route that went, the clear included.
    EXPECT_EQ(removed, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(added, (std::vector<int>{3}));
    // The user's route 3 is matched by its id, and the app's own object is the one shown.
    EXPECT_EQ(container.selectedRoutes->Items()[0].get(), &app->themes[1].routes[0]);
}

TEST_F(QuonContainerTest, RoutesSharingAStartingPointGiveOneStartingPointThatFindsThemAll) {
    auto points = container.getAllStartingPoints();
    // The checks below index into the list, so a wrong size has to end the test here.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->id, 100);
    EXPECT_EQ(points[1]->id, 200);
    EXPECT_EQ(points[2]->id, 300);
    // Taken from the route that received it, as the route's own record.
    EXPECT_EQ(points[0].get(), &app->themes[0].routes[0].route.startingpoint);
    EXPECT_FLOAT_EQ(points[0]->latitude, 52.0f);

    // Both routes refer to point 100, so both are found, although only route 1 holds its record.
    EXPECT_EQ(ids(container.routesWithStartingpoint(*points[0])), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(container.routesWithStartingpoint(*points[2])), (std::vector<int>{4}));
    EXPECT_TRUE(container.routesWithStartingpoint(Startingpoint(999, 0.0f, 0.0f)).empty());
    // The route found is the one shown and the one that can be chosen.
    auto found = container.routesWithStartingpoint(*points[1]);
    container.SetSelectedRoute(found[0]);
    // Index 2 is route 3, the one route at point 200. Equal references show that the search and
    // the collection give out the same object.
    EXPECT_EQ(container.GetSelectedRoute(), container.selectedRoutes->Items()[2]);
}

// Each point counts once, however many routes share it. The latitudes give (52 + 51 + 53.5) / 3,
// about 52.17; counting point 100 for both of its routes would give 52.125. Latitude is in x and
// longitude in y.
TEST_F(QuonContainerTest, CentrePointIsTheMeanOfTheDistinctStartingPoints) {
    platform::GeoCoordinate centre = container.getCenterPoint();
    // Route 2 shares route 1's starting point.
    EXPECT_FLOAT_EQ(static_cast<float>(centre.x), (52.0f + 51.0f + 53.5f) / 3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(centre.y), (5.0f + 4.0f + 6.5f) / 3.0f);

    // With no points there is nothing to average, and the result is 0, 0. That holds for a
    // container never filled and for a theme without routes.
    QuonContainer empty;
    EXPECT_EQ(empty.getCenterPoint(), (platform::GeoCoordinate{0.0, 0.0}));
    auto noRoutes = std::make_shared<QuonApp>();
    noRoutes->themes.push_back(theme(1, "Leeg", {}));
    empty.fromQuonApp(noRoutes);
    EXPECT_EQ(empty.getCenterPoint(), (platform::GeoCoordinate{0.0, 0.0}));
    EXPECT_TRUE(empty.getAllStartingPoints().empty());
}

TEST(QuonContainerStartingPoints, RoutesWithoutOneAreLeftOutAndDerivedOnesBelongToTheirRouteOnly) {
    auto app = std::make_shared<QuonApp>();
    app->themes.push_back(theme(10, "Kust", {route(1, 10, 1, 2), route(2, 10, 1, 0), route(3, 10, 1, 7),
                                            route(4, 10, 1, 0), route(5, 10, 1, 2)}));
    // A reference into the record that the container will share, so routes[i] can be passed to it
    // later as its own object.
    auto& routes = app->themes[0].routes;
    // Route 1's starting point 2; route 3's reply was "{}"; routes 2 and 4 start at their
    // first POI, with their index in the theme as id: route 2's id 1, route 4's id 3.
    routes[0].route.setStartingpoint(Startingpoint(2, 51.5f, 5.4f));
    routes[1].route.setStartingpoint(Startingpoint::derived(1, 2, 51.7, 5.6));
    routes[3].route.setStartingpoint(Startingpoint::derived(3, 4, 51.9, 5.8));
    QuonContainer container;
    container.fromQuonApp(app);

    auto points = container.getAllStartingPoints();
    ASSERT_EQ(points.size(), 3u);  // 2 (routes 1 and 5), route 2's, route 4's; none at 0, 0
    // Route 3 names point 7 but never received it. A latitude of 0 in the list would mean that its
    // blank record had slipped in.
    for (const auto& sp : points) EXPECT_NE(sp->latitude, 0.0f) << sp->id;
    const auto centre = container.getCenterPoint();
    // Points 1 and 3 derived from a first POI weigh as much as the received one: the latitudes
    // average to 51.7 and the longitudes to 5.6.
    EXPECT_FLOAT_EQ(static_cast<float>(centre.x), (51.5f + 51.7f + 51.9f) / 3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(centre.y), (5.4f + 5.6f + 5.8f) / 3.0f);

    EXPECT_EQ(ids(container.routesWithStartingpoint(*points[0])), (std::vector<int>{1, 5}));
    // Route 2's point has id 1 and route 4's id 3, but each groups its own route only.
    EXPECT_EQ(ids(container.routesWithStartingpoint(*points[1])), std::vector<int>{2});
    EXPECT_EQ(ids(container.routesWithStartingpoint(*points[2])), std::vector<int>{4});

    // Each route's point is its group's: route 5 shares route 1's, route 3 has none.
    EXPECT_EQ(container.startingPointOf(routes[4]), points[0]);
    EXPECT_EQ(container.startingPointOf(routes[1]), points[1]);
    EXPECT_EQ(container.startingPointOf(routes[2]), nullptr);
}

TEST_F(QuonContainerTest, BoundsAndZoomLimitsComeFromTheAppRecord) {
    EXPECT_FLOAT_EQ(container.getBound(Bound::North), 53.1f);
    EXPECT_FLOAT_EQ(container.getBound(Bound::East), 7.2f);
    EXPECT_FLOAT_EQ(container.getBound(Bound::South), 50.7f);
    EXPECT_FLOAT_EQ(container.getBound(Bound::West), 3.3f);
    // Values outside the four directions, on either side, give 0 instead of reading a bound.
    EXPECT_EQ(container.getBound(static_cast<Bound>(4)), 0.0f);
    EXPECT_EQ(container.getBound(static_cast<Bound>(-1)), 0.0f);
    // The zoom level is the record's min_zoom; the maximum is read from its own field.
    EXPECT_EQ(container.getZoomLevel(), 9);
    EXPECT_EQ(container.max_zoom, 18);
    // Fixes the numeric value of the last direction, so reordering the enum would fail here.
    EXPECT_EQ(static_cast<int>(Bound::West), 3);
}

TEST(QuonContainerBeforeFilling, IsEmptyButUsable) {
    QuonContainer c;
    // The collection exists from construction on, so a subscriber need not wait for the first
    // filling.
    ASSERT_TRUE(c.getRoutesObservable());
    EXPECT_TRUE(c.getRoutesObservable()->empty());
    EXPECT_TRUE(c.getAllRoutes().empty());
    EXPECT_FALSE(c.getUser());
    EXPECT_FALSE(c.GetSelectedRoute());
    // Choosing a theme without any themes present must leave the collection empty and not fail.
    c.SetSelectedTheme("all_routes");
    c.SetSelectedTheme("Cultuur");
    EXPECT_TRUE(c.getRoutesObservable()->empty());
    c.fromQuonApp(nullptr);  // ignored, with a warning
    // The container still has an app record after the null was ignored, even though it was never
    // filled, so readers of serverApp find one from the start.
    ASSERT_TRUE(c.serverApp);
}

}  // namespace
