/*
 * Runs the map scene in a real engine instance and checks how MapController turns routes,
 * retailers and app POIs into markers, fits the zoom, switches between the overview and one route,
 * and reacts to filter changes, taps, clustering and recolouring. A test pushes its data into app,
 * then calls open(), which fills the container, builds the scene with the two fakes bound and
 * steps the engine until the map is there. From then on the test acts on the controller or the
 * view and, where the effect needs time, steps the engine or calls settle() before it looks. The
 * pointers map, view, filter and panel are set by the scene builder and are null until open() has
 * run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/map/IFilterableSource.h"
#include "app/map/IPinnableToggleTarget.h"
#include "app/map/MapController.h"
#include "app/map/MarkerClusterHost.h"
#include "app/map/MarkerCollisionResponder.h"
#include "app/route/records/QuonApp.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/RendererExtensions.h"
#include "engine/ui/RectTransform.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/LocationProviders.h"
#include "platform/map/MapView.h"
#include "tests/support/TempDir.h"

namespace {

// What the route list and the bottom panel will be: the filtered collection, the taps.
struct FakeFilter : engine::Component, IFilterableSource {
    FilterableCollection items{false};
    // Hands out a reference, so a test that edits items changes the very collection the controller
    // works with.
    FilterableCollection& GetFilterables() override { return items; }
};
struct FakePanel : engine::ComponentOf<FakePanel>, IPinnableToggleTarget {
    std::vector<std::shared_ptr<const IPinnable>> toggled;
    void OnPinnableToggle(std::shared_ptr<const IPinnable> p) override { toggled.push_back(std::move(p)); }
};

// Routes given the same startingpoint number share one overview marker. The starting point's
// coordinates are narrowed to float, while POIs keep doubles, so exact comparisons suit POIs or
// values like 52.0 that a float holds exactly.
RouteObject route(int id, int startingpoint, double lat, double lng, std::vector<std::pair<double, double>> pois = {}) {
    RouteObject r;
    r.id = id;
    r.route.name = "Route " + std::to_string(id);
    r.route.status = 1;
    r.route.startingpoint_id = startingpoint;
    r.route.setStartingpoint(Startingpoint(startingpoint, static_cast<float>(lat), static_cast<float>(lng)));
    int n = 0;
    for (auto [plat, plng] : pois) {
        Routepoi p;
        // Route 1 gets POI ids 101, 102 and so on; ids of neighbouring routes stay apart up to 100
        // POIs per route.
        p.id = id * 100 + (++n);
        p.number = n;
        p.latitude = plat;
        p.longitude = plng;
        r.routepois.push_back(p);
        // The same point goes into both lists: the markers are made from routepois, the line is
        // drawn from routeCoordinates.
        r.route.routeCoordinates.push_back({plat, plng});
    }
    return r;
}

class MapControllerTest : public ::testing::Test {
protected:
    MapControllerTest() {
        engine.useFixedClock(1.0 / 60.0);
        // The echo flag is static and outlives the fixture, so the destructor switches it back on.
        engine::Log::setEcho(false);
        std::filesystem::create_directories(engine.application().streamingAssetsPath());
        // copy_file throws if the target exists, so this needs a streaming assets folder without
        // the template. Tests that want a broken template replace this copy before open().
        std::filesystem::copy_file(std::string(QUON_SOURCE_DIR) + "/sample/assets/route-empty.svg",
                                   engine.application().streamingAssetsPath() / "route-empty.svg");
        container = std::make_shared<QuonContainer>(std::string(RootScene::CONTAINER));
        // As bytes this is 0.2 * 255 = 51 (0x33), 102 (0x66) and 153 (0x99), which the template
        // test reads back from the sprite's pixels.
        container->defaultColor = {0.2f, 0.4f, 0.6f, 1.0f};
        engine.resources().add(std::string(RootScene::CONTAINER), container);
        app = std::make_shared<QuonApp>();
        // The odd span of 7 shows whether the middle zoom truncates: 18 - 7 / 2 is 15 in integers,
        // but would be 14.5 with a real division.
        app->max_zoom = 18;
        app->min_zoom = 11;
        // Tests index themes[0] without a check, so one theme has to exist from the start.
        app->themes.emplace_back();
    }
    ~MapControllerTest() override { engine::Log::setEcho(true); }
    // Captured messages are static too; without this a Log::contains check could match a line
    // logged by an earlier test.
    void SetUp() override { engine::Log::clearCaptured(); }

    // Fills the container and opens the map scene; returns once the map is initialised.
    void open(bool waitForInit = true) {
        // The container takes app as it stands here, so routes must be pushed before open(); the
        // fit test adds one later and calls fromQuonApp again.
        container->fromQuonApp(app);
        // The map scene as a screen extends it: with the filter and the panel bound.
        engine.scenes().registerBuilder(std::string(ZoomableMapScene::NAME), [this](engine::Scene& scene) {
            ZoomableMapScene::build(scene);
            engine::GameObject* mapObject = engine.find(std::string(ZoomableMapScene::MAP));
            map = mapObject->getComponent<MapController>();
            view = mapObject->getComponent<platform::MapView>();
            // The fakes can be added only after build() has made the map object. They are bound in
            // the same builder run that sets map, so a non-null map tells the wait below that
            // filter and panel are in place as well.
            filter = mapObject->addComponent<FakeFilter>();
            panel = mapObject->addComponent<FakePanel>();
            map->m_FilterController = filter;
            map->m_BottomPanelController = panel;
        });
        engine.scenes().loadAsync(std::string(ZoomableMapScene::NAME));
        ASSERT_TRUE(engine.stepUntil([&] { return map != nullptr; }, 5));
        // ShowLocation's test passes false to act in the gap between the scene being built and the
        // map being initialised.
        if (waitForInit) {
            ASSERT_TRUE(engine.stepUntil([&] { return view->isInitialized(); }, 5));
        }
    }
    // Counts the raises of OnMapLoaded from now on.
    int* countMapLoaded() {
        engine::GameObject* listenerObject = engine.createGameObject("loaded");
        // Event and Response are filled in while the batch is alive, so the listener is fully set
        // up by the time the batch ends with this function.
        auto batch = engine.beginAwakeBatch();
        auto* listener = listenerObject->addComponent<Generics::Events::GameEventListener>();
        listener->Event = map->OnMapLoaded;
        listener->Response.addListener([this] { ++loaded; });
        // Points at the fixture's counter, which stays valid for the whole test. Call this
        // straight after open(): a raise from before the listener exists is not counted.
        return &loaded;
    }
    // A null content means the file is absent, any other content replaces it. In both cases the
    // map must still raise OnMapLoaded, with info and sprite left empty and the reason logged as
    // an error.
    void expectTemplateFailure(const char* content, const char* logged) {
        const auto file = engine.application().streamingAssetsPath() / "route-empty.svg";
        std::filesystem::remove(file);
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before open() lets the map read it.
        if (content) std::ofstream(file) << content;
        app->themes[0].routes.push_back(route(1, 7, 52.0, 5.0));
        open();
        int* raised = countMapLoaded();
        ASSERT_TRUE(engine.stepUntil([&] { return *raised > 0; }, 20));
        EXPECT_FALSE(map->info);
        EXPECT_FALSE(map->sprite);
        EXPECT_TRUE(engine::Log::contains(logged, engine::LogLevel::Error));
        map->OnColorChange("#FF0000");  // nothing to colour: logged only
        EXPECT_FALSE(map->sprite);
    }
    // Runs until no zoom animation is left.
    void settle() { ASSERT_TRUE(engine.stepUntil([&] { return map->runningAnimations() == 0; }, 2000)); }
    // The true argument brings in inactive objects too, so an emptied, switched-off cluster still
    // counts in size checks.
    std::vector<MarkerClusterHost*> clusters() const { return engine.findObjectsOfType<MarkerClusterHost>(true); }
    std::vector<engine::GameObject*> activeMarkers(const std::vector<engine::Ref<engine::GameObject>>& list) const {
        std::vector<engine::GameObject*> out;
        for (const auto& m : list) {
            // A Ref turns false once its object is destroyed, so it is tested first.
            // activeInHierarchy also rejects a marker whose parent is switched off.
            if (m && m->activeInHierarchy()) out.push_back(m.get());
        }
        return out;
    }

    // Order matters: engine is constructed from dir's path, and members are destroyed in reverse,
    // so the engine is gone before the directory object.
    testsupport::TempDir dir{"quon-map"};
    engine::Engine engine{dir.path()};
    std::shared_ptr<QuonContainer> container;
    std::shared_ptr<QuonApp> app;
    MapController* map = nullptr;
    platform::MapView* view = nullptr;
    FakeFilter* filter = nullptr;
    FakePanel* panel = nullptr;
    int loaded = 0;
};

TEST_F(MapControllerTest, ARouteWithOnePoiInAnAppWithOneStartingPointTakesTheMiddleZoom) {
    app->themes[0].routes.push_back(route(1, 7, 52.0, 5.0, {{52.001, 5.001}}));
    open();
    EXPECT_EQ(view->imageryStyleId(), platform::MapView::STREETS_STYLE);
    EXPECT_EQ(map->markerCount(), 1u);
    EXPECT_EQ(view->zoom(), 15.0f);  // 18 - (18 - 11) / 2, the division truncating
    engine::GameObject* start = map->_spawnedObjects.at(0).get();
    // On an overview marker the label is the number of routes that start there; on a route marker
    // it is the POI's number.
    EXPECT_EQ(start->getComponentInChildren<engine::TextLabel>(true)->text(), "1");
    EXPECT_FALSE(start->findDescendant("SpriteOverlay")->activeSelf());
    EXPECT_EQ(start->findDescendant("ColorOverlay")->getComponent<engine::Image>()->color(), container->defaultColor);
    EXPECT_EQ(start->transform().localScale(), glm::vec3(10.0f));

    // Moves away from 15 so that finding 15 again below proves that opening the route set the
    // zoom.
    view->setZoom(12.0f);
    map->intializeRouteObject(container->getAllRoutes()[0]);
    EXPECT_EQ(map->markerCount(), 2u);
    EXPECT_EQ(view->zoom(), 15.0f);
    EXPECT_FALSE(map->globalMarkersParent->activeSelf());
    EXPECT_TRUE(map->routeMarkersParent->activeSelf());
    ASSERT_EQ(map->m_LineRenderer->positionCount(), 1);
    // The line runs one unit above the map position of its coordinate.
    EXPECT_EQ(map->m_LineRenderer->getPosition(0), view->geoToWorldPosition({52.001, 5.001}) + glm::vec3(0, 1, 0));
}

TEST_F(MapControllerTest, TheFitZoomsInUntilAMarkerLeavesTheViewOrOutUntilAllFit) {
    for (int i = 0; i < 3; ++i) app->themes[0].routes.push_back(route(i + 1, i + 1, 52.0 + 0.002 * i, 5.0 + 0.001 * i));
    open();
    settle();
    auto* camera = engine.findWithTag("TransitionCamera")->getComponent<engine::Camera>();
    ASSERT_TRUE(camera);
    const float fitted = view->zoom();
    EXPECT_GT(fitted, 11.0f) << "three close markers on screen: zoomed in";
    // Counts markers whose centre lies within the viewport's 0 to 1 range. This is looser than the
    // IsFullyVisibleFrom check further down, which takes the marker's whole rectangle, so a marker
    // with a clipped edge still counts here.
    auto onScreen = [&] {
        int n = 0;
        for (const auto& m : map->_spawnedObjects) {
            const glm::vec3 p = camera->worldToViewportPoint(m->transform().position());
            n += p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1 ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(onScreen(), 3) << "markers still on screen, only the edge of one sticks out";

    // The overview again: nothing is made twice, and the fit runs again from the minimum zoom.
    const std::size_t known = map->markerCount();  // with the clusters of the zoomed-out start
    view->setZoom(20.0f);
    map->OnGlobalInit();
    EXPECT_EQ(map->markerCount(), known);
    EXPECT_EQ(map->_spawnedObjects.size(), 3u);
    settle();
    EXPECT_NEAR(view->zoom(), fitted, 0.05f);

    // A route whose POIs are far apart, seen from close by: the fit zooms out until all fit.
    app->themes[0].routes.push_back(route(9, 9, 52.0, 5.0, {{52.0, 5.0}, {52.03, 5.02}, {52.01, 5.03}}));
    container->fromQuonApp(app);
    view->setZoom(18.0f);
    map->intializeRouteObject(container->getAllRoutes().back());
    settle();
    EXPECT_LT(view->zoom(), 17.0f);
    int seen = 0;
    for (const auto& m : map->_spawnedRouteObjects) {
        auto* rect = m->getComponentInChildren<engine::RectTransform>(true);
        seen += RendererExtensions::IsFullyVisibleFrom(*rect, *camera) ? 1 : 0;
    }
    EXPECT_EQ(seen, 3);
    // Three initialisations have run by now: the overview from open(), the second overview and the
    // route. Subscribing in each would leave three listeners here.
    EXPECT_EQ(view->onUpdated.listenerCount(), 1u) << "OnUpdate is subscribed once";
}

TEST_F(MapControllerTest, ReturningFromARouteDestroysItsMarkersAndShowsTheGlobalOnes) {
    app->themes[0].routes.push_back(route(1, 7, 52.0, 5.0, {{52.01, 5.01}, {52.02, 5.02}, {52.03, 5.0}}));
    app->themes[0].routes.push_back(route(2, 8, 52.05, 5.05));
    RetailerHolder shop;
    shop.retailer.latitude = 52.1;
    shop.retailer.longitude = 5.1;
    app->retailers.push_back(shop);
    open();
    settle();
    // Two starting points and one retailer; opening the route adds its three POI markers on top,
    // which gives the 6 checked below.
    ASSERT_EQ(map->markerCount(), 3u);
    engine::GameObject* startMarker = map->_spawnedObjects[0].get();
    const glm::vec3 before = startMarker->transform().localPosition();

    auto ro = container->getAllRoutes()[0];
    map->intializeRouteObject(ro);
    settle();
    EXPECT_EQ(map->markerCount(), 6u);
    ASSERT_EQ(map->_spawnedRouteObjects.size(), 3u);
    EXPECT_EQ(map->_spawnedRouteObjects[1]->getComponentInChildren<engine::TextLabel>(true)->text(), "2");

    // Taps: a route POI raises its id, a global marker goes to the panel.
    std::vector<std::string> raised;
    engine::GameObject* listenerObject = engine.createGameObject("listener");
    {
        auto batch = engine.beginAwakeBatch();
        auto* listener = listenerObject->addComponent<Generics::Events::GameEventListener>();
        listener->Event = map->OnPoiToggle;
        listener->StringResponse.addListener([&](const std::string& id) { raised.push_back(id); });
    }
    map->_spawnedRouteObjects[1]->getComponentInChildren<engine::Button>(true)->click();
    // The second POI of route 1: 1 * 100 + 2, raised as a string.
    EXPECT_EQ(raised, (std::vector<std::string>{"102"}));

    // The route's POI list may be rebuilt meanwhile; its markers keep their own copies.
    ro->routepois.clear();
    ro->route.routeCoordinates.push_back({52.04, 5.04});  // more points than the line has
    view->updateMap();
    EXPECT_EQ(map->m_LineRenderer->positionCount(), 3);

    // The Refs are copied because the controller's own list may change on the way back; the copies
    // turn false when their objects are gone, which raw pointers could not show.
    std::vector<engine::Ref<engine::GameObject>> routeMarkers = map->_spawnedRouteObjects;
    map->OnGlobalInit();
    engine.step();
    for (const auto& m : routeMarkers) EXPECT_FALSE(m) << "route markers are destroyed";
    EXPECT_EQ(map->markerCount(), 3u);
    EXPECT_TRUE(map->globalMarkersParent->activeSelf());
    EXPECT_FALSE(map->routeMarkersParent->activeSelf());
    EXPECT_FALSE(map->selectedRoute);
    EXPECT_EQ(map->_spawnedObjects[0].get(), startMarker) << "global markers are reused";
    // Gives the line one point by hand, so that an update still drawing the route would have
    // something to move when the map is centred elsewhere.
    map->m_LineRenderer->setPositionCount(1);
    const glm::vec3 line = map->m_LineRenderer->getPosition(0);
    view->setCenterLatitudeLongitude({52.5, 5.5});
    view->updateMap();
    EXPECT_EQ(map->m_LineRenderer->getPosition(0), line) << "no route line is drawn in the overview";
    // The same update does move the overview markers, which shows that it ran and skipped just the
    // line.
    EXPECT_NE(startMarker->transform().localPosition(), before);

    startMarker->getComponentInChildren<engine::Button>(true)->click();
    map->_spawnedRetailerObjects[0]->getComponentInChildren<engine::Button>(true)->click();
    ASSERT_EQ(panel->toggled.size(), 2u);
    // Entry 1 is the retailer, as it was clicked second. x holds the latitude, and the exact match
    // needs a double: 52.1 as a float is a different number.
    EXPECT_EQ(panel->toggled[1]->GetLatitudeLongitude().x, 52.1);
    EXPECT_TRUE(engine::Log::contains("calling onclick"));
}

TEST_F(MapControllerTest, TheFilterShowsOnlyTheStartingPointsOfItsRoutes) {
    // Before the map knows its markers, filter changes touch nothing.
    app->themes[0].routes.push_back(route(1, 7, 52.0, 5.0));
    app->themes[0].routes.push_back(route(2, 7, 52.0, 5.0));
    app->themes[0].routes.push_back(route(3, 8, 52.3, 5.3));
    AppPoi poi;
    poi.latitude = 52.2;
    poi.longitude = 5.2;
    app->appPois.push_back(poi);
    open();
    settle();
    ASSERT_EQ(map->_spawnedObjects.size(), 2u);
    EXPECT_EQ(map->_spawnedObjects[0]->getComponentInChildren<engine::TextLabel>(true)->text(), "2");

    auto routes = container->getAllRoutes();
    // An aliasing pointer: it points at the element inside appPois but shares ownership of app, so
    // the element is not deleted on its own. Growing appPois would leave it dangling.
    std::shared_ptr<IFilterable> appPoi(app, &app->appPois[0]);
    filter->items.AddRange(std::vector<std::shared_ptr<IFilterable>>{routes[0], routes[1], routes[2], appPoi});
    EXPECT_EQ(activeMarkers(map->_spawnedObjects).size(), 2u);
    EXPECT_TRUE(map->_spawnedRetailerObjects[0]->activeSelf());

    // Down to the routes of one starting point: only its marker stays; the app POI follows
    // its own presence in the list.
    filter->items.RemoveAll([&](const std::shared_ptr<IFilterable>& item) { return item == routes[2] || item == appPoi; });
    ASSERT_EQ(activeMarkers(map->_spawnedObjects).size(), 1u);
    EXPECT_EQ(activeMarkers(map->_spawnedObjects)[0], map->_spawnedObjects[0].get());
    EXPECT_FALSE(map->_spawnedRetailerObjects[0]->activeSelf());
    filter->items.Add(appPoi);
    EXPECT_TRUE(map->_spawnedRetailerObjects[0]->activeSelf());

    // A shared starting point shows while any of its routes is listed, one change at a time.
    filter->items.Remove(routes[0]);
    EXPECT_EQ(activeMarkers(map->_spawnedObjects).size(), 1u) << "routes[1] still shows the shared point";
    filter->items.Remove(routes[1]);
    EXPECT_TRUE(activeMarkers(map->_spawnedObjects).empty());
    filter->items.AddRange(std::vector<std::shared_ptr<IFilterable>>{routes[2], routes[0]});
    EXPECT_EQ(activeMarkers(map->_spawnedObjects).size(), 2u);
    filter->items.Remove(routes[2]);
    ASSERT_EQ(activeMarkers(map->_spawnedObjects).size(), 1u);
    EXPECT_EQ(activeMarkers(map->_spawnedObjects)[0], map->_spawnedObjects[0].get()) << "routes[0] alone shows the shared point";

    // After a refill of the container its new starting points have no markers: skipped.
    container->fromQuonApp(std::make_shared<QuonApp>(*app));
    // routes[0] is the last item listed. Removing the last route of a point hid its marker
    // earlier; here the container holds the starting points of the copied app, so the old marker
    // is left as it was and one stays active.
    filter->items.Clear();
    EXPECT_EQ(activeMarkers(map->_spawnedObjects).size(), 1u);
}

TEST_F(MapControllerTest, TheZoomStopsAtTheMapsLimitsAndFitsOverNothingDoNothing) {
    // A route without POIs in an app of three starting points: the fit has no marker to
    // look at, and must not climb for ever.
    for (int i = 0; i < 3; ++i) app->themes[0].routes.push_back(route(i + 1, i + 1, 52.0 + 0.002 * i, 5.0));
    open();
    settle();
    map->intializeRouteObject(container->getAllRoutes()[0]);
    // Checked without settling: the fit must not even leave an animation behind.
    EXPECT_EQ(map->runningAnimations(), 0);

    view->setZoom(21.8f);
    // One press adds at least half a level, as the check from 12 below shows, so two from 21.8
    // would pass 22.8 if the map's limit did not hold them.
    map->IncreaseZoom();
    map->IncreaseZoom();  // both run at once
    settle();
    EXPECT_EQ(view->zoom(), platform::MapView::MAX_ZOOM);
    view->setZoom(0.2f);
    map->DecreaseZoom();
    settle();
    EXPECT_EQ(view->zoom(), platform::MapView::MIN_ZOOM);
    view->setZoom(12.0f);
    map->IncreaseZoom();
    settle();
    EXPECT_GE(view->zoom(), 12.5f);
    // The animation may end slightly past the half level, by less than 0.1.
    EXPECT_LT(view->zoom(), 12.6f);

    // Markers switched off during a fit leave it, and the fit ends.
    map->OnGlobalInit();
    view->setZoom(20.0f);
    map->OnGlobalInit();
    ASSERT_GT(map->runningAnimations(), 0);
    for (const auto& m : map->_spawnedObjects) m->setActive(false);
    engine.step(2);
    EXPECT_EQ(map->runningAnimations(), 0);
}

TEST_F(MapControllerTest, ShowLocationWaitsForTheOverviewAndAFirstFix) {
    app->themes[0].routes.push_back(route(1, 7, 52.0, 5.0));
    open(false);
    platform::LocationProviders::device().setPosition({52.37, 4.89});
    map->ShowLocation();
    // The centre is still the default coordinate, so the early call had no effect even though the
    // device already had a position.
    EXPECT_EQ(view->centerLatitudeLongitude(), platform::GeoCoordinate{}) << "before the overview";
    ASSERT_TRUE(engine.stepUntil([&] { return view->isInitialized(); }, 5));
    const platform::GeoCoordinate centre = view->centerLatitudeLongitude();
    // The device already stands at 52.37, 4.89, so it is moved away and back to give the map a
    // real change of position after the overview.
    platform::LocationProviders::device().setPosition({0.0, 0.0});
    platform::LocationProviders::device().setPosition({52.37, 4.89});
    map->ShowLocation();
    EXPECT_EQ(view->centerLatitudeLongitude(), (platform::GeoCoordinate{52.37, 4.89}));
    EXPECT_NE(centre, view->centerLatitudeLongitude());
}

TEST_F(MapControllerTest, TheMarkerTemplateIsCopiedParsedAndColoured) {
    app->themes[0].routes.push_back(route(1, 7, 52.0, 5.0));
    open();
    int* raised = countMapLoaded();
    ASSERT_TRUE(engine.stepUntil([&] { return *raised > 0; }, 20));
    EXPECT_TRUE(std::filesystem::exists(engine.application().persistentDataPath() / "route-empty.svg"));
    ASSERT_TRUE(map->info);
    ASSERT_TRUE(map->sprite);
    EXPECT_EQ(map->sprite->rect().width, 64.0f);
    // The outline has the app colour (#336699).
    const auto middle = map->sprite->texture()->pixel(32, 10);
    EXPECT_EQ(middle.r, 0x33);
    EXPECT_EQ(middle.b, 0x99);

    // A recolour replaces the sprite instead of repainting it, so an equal handle means the call
    // was rejected and a different one means it took effect.
    auto before = map->sprite;
    map->OnColorChange("not a colour");
    EXPECT_EQ(map->sprite, before);
    map->OnColorChange("#FF0000");
    EXPECT_NE(map->sprite, before);
    EXPECT_EQ(map->sprite->texture()->pixel(32, 10).r, 255);

    // A template without the two fills: logged, nothing changes.
    map->info = platform::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
    before = map->sprite;
    map->OnColorChange("#00FF00");
    EXPECT_EQ(map->sprite, before);
    map->info.reset();
    map->OnColorChange("#00FF00");
    EXPECT_EQ(map->sprite, before);
}

TEST_F(MapControllerTest, ClustersFollowTheMapAndNoVisitOrFilterLeavesMarkersHidden) {
    // Two starting points 10 m apart cluster at any zoom of the overview; a third is far off.
    app->themes[0].routes.push_back(route(1, 1, 52.0, 5.0));
    // At latitude 52 a degree of longitude is about 111 km * 0.616, so 0.00015 degrees come to
    // roughly 10 m.
    app->themes[0].routes.push_back(route(2, 2, 52.0, 5.00015));
    app->themes[0].routes.push_back(route(3, 3, 52.1, 5.3, {{52.1, 5.3}}));
    open();
    settle();
    engine.step();
    ASSERT_EQ(clusters().size(), 1u);
    MarkerClusterHost* cluster = clusters()[0];
    // The name ends in a slash and the number of members.
    EXPECT_TRUE(cluster->gameObject()->name().ends_with("/2"));
    EXPECT_EQ(cluster->transform().parent(), &map->globalMarkersParent->transform());
    engine::GameObject* a = map->_spawnedObjects[0].get();
    engine::GameObject* b = map->_spawnedObjects[1].get();
    // Clustered members are hidden through their canvas; the objects stay active, so their
    // colliders can go on reporting contacts.
    for (auto* m : {a, b}) EXPECT_FALSE(m->getComponentInChildren<engine::Canvas>(true)->enabled());
    view->updateMap();
    const glm::vec3 mean = view->geoToWorldPosition({52.0, (5.0 + 5.00015) / 2});
    EXPECT_NEAR(glm::distance(cluster->transform().localPosition(), mean), 0.0f, 0.01f);

    // Many pans: members stay where they would stand, contacts hold, no new cube appears.
    for (int i = 0; i < 50; ++i) {
        // The remainders 7 and 5 give 35 different centres before the pattern repeats, shifting
        // the map by at most 0.003 degrees of latitude and 0.002 of longitude.
        view->setCenterLatitudeLongitude({52.0 + 0.0005 * (i % 7), 5.0 + 0.0005 * (i % 5)});
        view->updateMap();
        engine.step();
        // The member hangs under the cluster, which stands at the mean position, yet its world
        // position must remain its own and its world scale 10, not multiplied by the parent's.
        EXPECT_NEAR(glm::distance(a->transform().position(), view->geoToWorldPosition({52.0, 5.0})), 0.0f, 0.01f);
        EXPECT_NEAR(a->transform().lossyScale().x, 10.0f, 1e-4);
    }
    EXPECT_EQ(clusters().size(), 1u);

    // A route visit hides the overview with its cluster; coming back, both markers are
    // clustered again, none is left hidden.
    map->intializeRouteObject(container->getAllRoutes()[2]);
    EXPECT_FALSE(cluster->gameObject()->activeInHierarchy());
    // Hiding the overview gives the members back to the global parent at once, before any step.
    for (auto* m : {a, b}) EXPECT_EQ(m->transform().parent(), &map->globalMarkersParent->transform());
    engine.step(3);
    map->OnGlobalInit();
    settle();
    engine.step();
    for (auto* m : {a, b}) {
        auto* r = m->getComponentInChildren<MarkerCollisionResponder>(true);
        EXPECT_TRUE(r->GetClustered());
    }
    // Allows for one emptied, inactive cluster next to the current one.
    EXPECT_LE(clusters().size(), 2u);

    // The filter hides one of the pair: the other leaves the cluster and is shown.
    auto routes = container->getAllRoutes();
    // Leaving out routes[1] switches b off. A cluster of two then has one member left without a
    // contact, so it dissolves within this call; joining again below takes a step, as contacts are
    // found by stepping.
    filter->items.AddRange(std::vector<std::shared_ptr<IFilterable>>{routes[0], routes[2]});
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(a->getComponentInChildren<engine::Canvas>(true)->enabled());
    EXPECT_EQ(a->transform().parent(), &map->globalMarkersParent->transform());
    filter->items.Add(routes[1]);
    engine.step();
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_TRUE(a->getComponentInChildren<MarkerCollisionResponder>(true)->GetClustered());

    // Zooming in until the pair no longer touches: both come back, the cluster goes.
    view->setZoom(22.0f);
    view->updateMap();
    engine.step();
    for (auto* m : {a, b}) EXPECT_TRUE(m->getComponentInChildren<engine::Canvas>(true)->enabled());
    for (auto* c : clusters()) EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(MapControllerTest, AMissingTemplateIsLoggedAndTheMapStillLoads) {
    expectTemplateFailure(nullptr, "/assets/route-empty.svg");
}

// The tag is cut off, so the file is found but cannot be parsed; hence a different message from
// the missing file above, which is logged with its path.
TEST_F(MapControllerTest, AMalformedTemplateIsLoggedAndTheMapStillLoads) { expectTemplateFailure("<svg", "is no SVG drawing"); }

}  // namespace
