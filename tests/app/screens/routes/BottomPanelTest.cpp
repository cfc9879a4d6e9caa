// The map screen's bottom panels in the map scene, on records made here: the overview panel
// for starting points, routes and retailers, the running route's POI panel and the treasure
// rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/map/MapController.h"
#include "app/route/records/Startingpoint.h"
#include "app/scenes/BottomPanelLayer.h"
#include "app/scenes/PopupLayer.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/TreasureRowTemplate.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/screens/routes/BottomPanelController.h"
#include "app/screens/routes/DuoPanelController.h"
#include "app/screens/routes/POIBottomPanelController.h"
#include "app/screens/routes/PoiCamera.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/map/CompassArrow.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/GeoUtils.h"
#include "app/shared/PopupController.h"
#include "app/shared/TextController.h"
#include "engine/culture/Culture.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

// Stands in for the device's positioning. The current location is handed out as a reference to
// here, so a test moves the user by assigning to that field; the assignment raises no update
// event, and the new position counts from the next time somebody asks.
class FixedLocation : public platform::ILocationProvider {
public:
    const platform::Location& currentLocation() const override { return here; }
    engine::Event<const platform::Location&>& onLocationUpdated() override { return updated_; }
    platform::Location here;

private:
    engine::Event<const platform::Location&> updated_;
};

// The latitude north of (lat, lng) at which the distance first reaches metres.
double northAt(double lat, double lng, float metres) {
    // The bracket is 0.01 degree of latitude wide, roughly 1.1 km, so the function only works for
    // distances below that. The tests ask for about 100 m.
    double low = lat, high = lat + 0.01;
    // Bisection: low stays nearer than metres and high stays at or beyond it. 200 halvings are
    // more than a double can resolve, so the loop ends with two neighbouring values and the
    // remaining turns change nothing.
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        (GeoUtils::distanceInMeters(mid, lng, lat, lng) < metres ? low : high) = mid;
    }
    // Returning high and not low puts the point on the far side of the limit: for 100 m the
    // computed distance is no longer below 100, which is what the refused cases need.
    return high;
}

// The starting point is written to both the outer record and the inner route, so the two agree
// whichever one is read. A startingpoint of 0 keeps the route out of the selection for point 40.
RouteObject route(int id, int startingpoint, int duration, float length) {
    RouteObject r;
    r.id = id;
    r.startingpoint_id = startingpoint;
    r.route.startingpoint_id = startingpoint;
    r.route.theme_id = 7;
    r.route.name = "Route " + std::to_string(id);
    // The tags are there to be removed: the panel is expected to show "Langs de kade".
    r.route.info_text = "<p>Langs de <b>kade</b></p>";
    r.route.duration = duration;
    r.route.length = length;
    return r;
}

// The id and the number differ on purpose in the callers: POI 11 has number 1, and the panel title
// "1. Poi 11" shows which of them went where.
Routepoi poi(int id, int number, double lat, double lng) {
    Routepoi p;
    p.id = id;
    p.number = number;
    p.name = "Poi " + std::to_string(id);
    p.info_text = "<p>Hier</p>";
    p.latitude = lat;
    p.longitude = lng;
    // A trackable a few metres off: the camera scene is the AR one.
    p.trackable.latitude = lat + 0.0001;
    p.trackable.longitude = lng;
    p.has_ar = true;
    return p;
}

// Each test gets the map scene opened on one theme with four routes and one retailer, plus
// pointers to the three controllers under test. The localization, settings, culture and default
// location provider are process-wide, so TearDown has to put them back or the next test would
// inherit them.
class BottomPanelTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Only the address of the member is passed on, so the provider has to be unset again
        // before the fixture is destroyed.
        platform::LocationProviders::setDefaultProvider(&location);
        platform::Localization::reset();
        const int dutch = language.addLanguage("Nederlands", "nl");
        // These translations come back in the expectations: "uur" and "minuten" are the units of
        // the time widget, and the third is the refusal that the POI panel shows.
        language.addTerm("hour").setText(dutch, "uur");
        language.addTerm("minutes").setText(dutch, "minuten");
        language.addTerm("poi_not_in_range").setText(dutch, "Je bent niet dichtbij genoeg");
        platform::Localization::addSource(language);
        platform::Localization::setLanguageAndCode("Nederlands", "nl", false);
        auto app = std::make_shared<QuonApp>();
        Theme theme;
        theme.id = 7;
        theme.theme.color = "#336699";
        // The values sit around the panel's limits. Durations of 61, 60 and 0 minutes give hours,
        // minutes and no time at all; a length of 1.0 hides the distance while 1.5 and 2.25 show
        // it. Routes 1 to 3 share starting point 40, and route 4 has none of the others' company.
        theme.routes = {route(1, 40, 61, 1.5f), route(2, 40, 60, 1.0f), route(3, 40, 0, 2.25f), route(4, 0, 5, 0.5f)};
        // Only route 1 has POIs. They lie 0.001 degree of latitude apart, about 111 m.
        theme.routes[0].routepois = {poi(11, 1, 52.0, 5.0), poi(12, 2, 52.001, 5.0)};
        // The theme is copied into the list, so it has to be complete, POIs included, before this
        // line.
        app->themes.push_back(theme);
        RetailerHolder shop;
        shop.retailer.name = "Bakker";
        shop.retailer.address = "Kade 1";
        shop.retailer.city = "Havenstad";
        // There is no scheme here, so the panel has to add one; the phone number below holds a
        // space, # and ?, which have to be escaped in a tel address.
        shop.retailer.website = "bakker.example/brood";
        shop.retailer.phone = "+31 20#1?2";
        shop.retailer.latitude = 52.25;
        shop.retailer.longitude = 4.5;
        app->retailers.push_back(shop);
        // The container is filled before the scene opens, so the map starts with its starting
        // points and retailers present.
        container->fromQuonApp(app);
        open<ZoomableMapScene>();
        // The popups are a layer of their own; message() reads its dialog through
        // PopupController::instance.
        PopupLayer::build(*running, std::make_shared<Generics::Variables::FloatVariable>("progress"));
        running->step(1);
        panel = object(std::string(BottomPanelLayer::PANEL))->getComponent<BottomPanelController>();
        poiPanel = object(std::string(BottomPanelLayer::POI_PANEL))->getComponent<POIBottomPanelController>();
        download = object(std::string(RouteDetailLayer::PANEL))->getComponent<RouteDownloadController>();
    }
    void TearDown() override {
        // The base goes first, so that whatever it takes down still finds the provider, settings
        // and culture in place.
        ScreenFixture::TearDown();
        platform::LocationProviders::setDefaultProvider(nullptr);
        engine::Settings::shared().clear();
        engine::Culture::setCurrent("");
        platform::Localization::reset();
    }
    // Hands out the container's own shared pointer, so comparing it with selectedRoute tests for
    // the same object and not for equal contents. An unknown id gives null.
    std::shared_ptr<RouteObject> routeWithId(int id) {
        for (const auto& r : container->getAllRoutes()) {
            if (r->id == id) return r;
        }
        return nullptr;
    }
    static std::string firstText(const engine::Ref<engine::GameObject>& widget) {
        return widget->getComponentInChildren<engine::TextLabel>(true)->text();
    }
    // The step comes before the reading, because a trigger set by a tap only changes the
    // animator's state when a frame runs.
    std::string state(engine::Animator* animator) {
        running->step(1);
        return animator->getCurrentAnimatorStateInfo(0).name;
    }
    // The text of the message dialog, dismissed; empty when none is open.
    std::string message() {
        PopupController* popups = PopupController::instance.get();
        if (!popups->DismissableDialog->activeInHierarchy()) return {};
        // The text is read before the click, since the click closes the dialog. Dismissing it also
        // clears the way for the next case, and may set off what was waiting for the answer.
        const std::string text = popups->DismissableDialog->getComponentsInChildren<engine::TextLabel>(true)[0]->text();
        popups->DismissableDialog->getComponentInChildren<engine::Button>()->click();
        return text;
    }
    // Collects the scenes pushed from now on.
    void collectPushes() {
        // The batch object lives until the function returns, so the listener gets its event and
        // its response while the batch is still open.
        auto batch = running->beginAwakeBatch();
        auto* listener = running->createGameObject("Pushes")->addComponent<Generics::Events::GameEventListener>();
        listener->Event = SceneAssets::shared<Generics::Events::GameEvent>(*running, RootScene::PUSH_EVENT);
        listener->StringResponse.addListener([this](const std::string& scene) { scenes.push_back(scene); });
    }
    // Goes through the detail panel as a user would: the route is set first, then started, and one
    // frame lets the start reach the other panels. The POI panel ignores toggles until this has
    // happened.
    void startRoute(int id) {
        download->setRouteObject(routeWithId(id));
        download->StartRoute();
        running->step(1);
    }

    platform::LanguageSource language;
    FixedLocation location;
    std::vector<std::string> scenes;
    BottomPanelController* panel = nullptr;
    POIBottomPanelController* poiPanel = nullptr;
    RouteDownloadController* download = nullptr;
};

// Fills the panel from one route after another without closing it, so each case also has to undo
// what the previous one showed. 61 minutes reads as "1" hour while 60 still reads as "60" minutes,
// so the switch to hours comes above 60, not at it.
TEST_F(BottomPanelTest, WidgetsFollowDurationAndLength) {
    struct Case {
        int id;
        bool timeShown;
        std::string time, unit;
        bool distanceShown;
    };
    for (const Case& c : {Case{1, true, "1", "uur", true}, Case{2, true, "60", "minuten", false}, Case{3, false, "", "", true}}) {
        panel->populatePresentableDetails(routeWithId(c.id), false);
        EXPECT_EQ(panel->_timeWidget->activeSelf(), c.timeShown) << c.id;
        EXPECT_EQ(panel->_detailTimeWidget->activeSelf(), c.timeShown) << c.id;
        EXPECT_EQ(panel->_distanceWidget->activeSelf(), c.distanceShown) << c.id;
        EXPECT_EQ(panel->_detailDistanceWidget->activeSelf(), c.distanceShown) << c.id;
        if (c.timeShown) {
            EXPECT_EQ(firstText(panel->_timeWidget), c.time) << c.id;
            EXPECT_EQ(firstText(panel->_detailTimeWidget), c.time) << c.id;
        }
    }
    // Route 3 was the last case, so these texts belong to it.
    EXPECT_EQ(firstText(panel->_distanceWidget), "2.25");
    EXPECT_EQ(panel->_title->text(), "Route 3");
    EXPECT_EQ(panel->_body->text(), "Langs de kade");
    EXPECT_EQ(container->selectedRoute, routeWithId(3)) << "the shown route is the selected one";
    EXPECT_EQ(download->routeObject(), routeWithId(3));
    EXPECT_TRUE(engine::Log::contains("no headerimage"));

    // The route list's call leaves the overview widgets as they are.
    panel->populatePresentableDetails(routeWithId(2), true);
    // Route 3 with its 2.25 left the overview distance showing. Route 2 with 1.0 would hide it,
    // and does so in the detail view only, which tells the two sets of widgets apart.
    EXPECT_TRUE(panel->_distanceWidget->activeSelf());
    EXPECT_FALSE(panel->_detailDistanceWidget->activeSelf());
}

// Taps the button on the marker and never calls the panel itself, so the connection from map to
// panel is tested along with the toggle.
TEST_F(BottomPanelTest, AMapMarkerTapFillsThePanel) {
    auto* map = object(std::string(ZoomableMapScene::MAP))->getComponent<MapController>();
    engine::Button* tap = nullptr;
    // The markers are keyed by the record they stand for, so the cast picks out the one retailer
    // among the starting points.
    for (const auto& [pinnable, marker] : map->markers()) {
        if (dynamic_cast<const RetailerHolder*>(pinnable)) tap = marker->getComponentInChildren<engine::Button>(true);
    }
    ASSERT_NE(tap, nullptr) << "the retailer has a marker";
    tap->click();
    EXPECT_EQ(state(panel->_animator.get()), "Show");
    EXPECT_EQ(panel->_title->text(), "Bakker");
    tap->click();
    EXPECT_EQ(state(panel->_animator.get()), "Hide");
}

TEST_F(BottomPanelTest, AStartingPointCyclesThroughItsRoutesAndASecondTapHides) {
    // The same pointer is used for the later taps, since a second tap is recognised by its being
    // the current pinnable.
    auto sp = std::make_shared<Startingpoint>(40, 52.0f, 5.0f);
    panel->OnPinnableToggle(sp);
    EXPECT_EQ(state(panel->_animator.get()), "Show");
    EXPECT_TRUE(panel->_selectionButons->activeSelf());
    // Routes 1, 2 and 3 carry starting point 40; route 4 carries 0 and stays out.
    ASSERT_EQ(panel->selectedRoutes.size(), 3u);
    EXPECT_EQ(panel->_title->text(), "Route 1");
    panel->selectPrevious();
    EXPECT_EQ(panel->_title->text(), "Route 3") << "previous from the first wraps to the last";
    panel->selectNext();
    EXPECT_EQ(panel->_title->text(), "Route 1") << "next from the last wraps to the first";
    panel->selectNext();
    EXPECT_EQ(panel->_title->text(), "Route 2");

    panel->OnPinnableToggle(sp);
    EXPECT_EQ(state(panel->_animator.get()), "Hide");
    EXPECT_TRUE(engine::Log::contains("Toggling the same pinnable"));
    EXPECT_FALSE(panel->_timeWidget->activeSelf());

    // A starting point no route carries fills nothing, and the buttons do nothing.
    panel->OnPinnableToggle(std::make_shared<Startingpoint>(99, 52.0f, 5.0f));
    EXPECT_TRUE(panel->selectedRoutes.empty());
    EXPECT_FALSE(panel->_selectionButons->activeSelf());
    // With an empty selection there is no index to wrap to. The title keeps "Route 2" from before,
    // which shows that neither button filled anything.
    panel->selectNext();
    panel->selectPrevious();
    EXPECT_EQ(panel->_title->text(), "Route 2");

    // Starting a route closes the panel and forgets the starting point.
    panel->OnPinnableToggle(sp);
    EXPECT_EQ(state(panel->_animator.get()), "Show");
    // Raises the shared event itself, without a real start, so only the panel's own reaction is
    // tested.
    SceneAssets::shared<Generics::Events::GameEvent>(*running, RouteDetailLayer::START_ROUTE_EVENT)->Raise();
    EXPECT_EQ(state(panel->_animator.get()), "Hide");
    // With both fields cleared, a later tap on this starting point is a first tap again, not the
    // second one that hides.
    EXPECT_EQ(panel->sp, nullptr);
    EXPECT_EQ(panel->m_CurrentPinnable, nullptr);
}

// Dutch culture writes a decimal comma. In the directions address the comma separates latitude
// from longitude, so 52.25 and 4.5 have to be written with points or the pair would read
// "52,25,4,5".
TEST_F(BottomPanelTest, ARetailerCallsOpensItsWebsiteOnceAndGivesDirectionsInvariantly) {
    engine::Culture::setCurrent("nl-NL");
    const RetailerHolder& shop = container->getRetailers()[0];
    // The pointer shares ownership with serverApp but points at the retailer inside it: nothing is
    // copied, and the record lives as long as the panel holds on to it.
    panel->OnPinnableToggle(std::shared_ptr<const IPinnable>(container->serverApp, &shop));
    EXPECT_TRUE(panel->m_RetailerInteractivePanel->activeSelf());
    EXPECT_FALSE(panel->m_downloadButton->gameObject()->activeSelf());
    EXPECT_EQ(panel->_detailBodyText->getComponent<TextController>()->m_HTMLInput, "Kade 1\nHavenstad \n\n");
    panel->m_WebsiteButton->click();
    panel->m_WebsiteButton->click();
    panel->m_CallButton->click();
    panel->m_RouteButton->click();
    EXPECT_EQ(running->application().openedURLs(),
              (std::vector<std::string>{"http://bakker.example/brood", "http://bakker.example/brood", "tel://+31%2020%231%3F2",
                                        "https://www.google.com/maps/dir/?api=1&destination=52.25,4.5"}));

    // An address that already has a scheme opens, while "javascript:http" merely contains "http"
    // and must open nothing.
    for (auto [website, opened] : {std::pair<std::string, bool>{"https://bakker.example", true}, {"javascript:http", false}}) {
        // This changes the very record the panel points at, so the next click sees the new address
        // without the panel being filled again.
        container->getRetailers()[0].retailer.website = website;
        const std::size_t before = running->application().openedURLs().size();
        panel->m_WebsiteButton->click();
        EXPECT_EQ(running->application().openedURLs().size(), before + (opened ? 1 : 0)) << website;
    }

    // The detail button opens the detail view for a retailer.
    panel->m_DetailButton->click();
    running->step(1);
    EXPECT_TRUE(panel->m_RouteDetailPanelController->_animator->getBool("ShowRouteDetails"));
}

TEST_F(BottomPanelTest, ThePoiPanelOpensTheCameraWithinAHundredMetres) {
    // This is the account that one row of the table below logs in with; the other rows have
    // another e-mail or none.
    engine::Settings::shared().setOverride(CompassArrow::TEST_ACCOUNT_SETTING, "test@havenstad.example");
    collectPushes();

    poiPanel->OnPoiToggle("11");
    EXPECT_EQ(poiPanel->rp, nullptr) << "no running route: the toggle is ignored";
    startRoute(1);
    poiPanel->OnPoiToggle("elf");
    EXPECT_EQ(poiPanel->rp, nullptr) << "an id that is no number is ignored";
    poiPanel->OnPoiToggle("11");
    EXPECT_EQ(state(poiPanel->_animator.get()), "Show");
    EXPECT_EQ(poiPanel->routePoiTitle->text(), "1. Poi 11");
    EXPECT_EQ(poiPanel->routePoiTeaser->text(), "Hier");
    // Toggling also marks the POI as selected on the route record, not just in the panel.
    EXPECT_EQ(routeWithId(1)->getSelectedPoi()->id, 11);

    struct Case {
        const char* what;
        float metres;
        bool loggedIn;
        std::string email;
        bool testMode;
        bool opens;
    };
    // The limit is strict: 99.9 m opens the camera and 100 m does not. Beyond it, only the test
    // account or test mode while logged out helps; being logged in as somebody else cancels test
    // mode.
    const Case cases[] = {
        {"99.9 m", 99.9f, false, "", false, true},
        {"100 m", 100.0f, false, "", false, false},
        {"100 m, test account", 100.0f, true, "test@havenstad.example", false, true},
        {"100 m, an account without e-mail", 100.0f, true, "", false, false},
        {"100 m, test mode logged out", 100.0f, false, "", true, true},
        {"100 m, test mode logged in", 100.0f, true, "someone@example.org", true, false},
    };
    for (const Case& c : cases) {
        // User and test mode are set afresh on every turn, so no case inherits them from the one
        // before.
        container->u = nullptr;
        if (c.loggedIn) {
            container->u = std::make_shared<User>();
            container->u->userid = 5;
            container->u->email = c.email;
        }
        engine::Preferences::current().setInt("APP_DEBUG", c.testMode ? 1 : 0);
        // The distance is laid out from the POI at 52.0, 5.0. Its trackable is some 11 m further
        // north and so only about 89 m away, which means the refused 100 m cases also show that
        // the POI's own position is measured.
        location.here.latitudeLongitude = {northAt(52.0, 5.0, c.metres), 5.0};
        scenes.clear();
        poiPanel->routePoiButton->click();
        EXPECT_EQ(scenes, c.opens ? std::vector<std::string>{"ARFoundation"} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(message(), c.opens ? "" : "Je bent niet dichtbij genoeg") << c.what;
    }

    // A 360 texture, and a POI on its trackable, open the panorama scene.
    location.here.latitudeLongitude = {52.0, 5.0};
    // A reference into the container's record, so the changes below reach the panel. The user now
    // stands on the POI, which keeps the range check out of the result.
    Routepoi& shown = routeWithId(1)->routepois[0];
    for (int variant = 0; variant < 2; ++variant) {
        shown.visualAsset.visual_asset_type = variant == 0 ? "360_texture" : "3d_model";
        // Each variant leaves just one reason for the panorama: the 360 texture has its trackable
        // about 1.1 km off, while the 3d model has it about half a metre from the POI.
        shown.trackable.latitude = variant == 0 ? 52.01 : 52.000005;
        scenes.clear();
        poiPanel->routePoiButton->click();
        EXPECT_EQ(scenes, std::vector<std::string>{"360Texture"}) << variant;
    }

    // The same POI again hides the panel; the route's stop hides it too.
    poiPanel->OnPoiToggle("11");
    EXPECT_EQ(state(poiPanel->_animator.get()), "Hide");
    poiPanel->OnPoiToggle("12");
    EXPECT_EQ(state(poiPanel->_animator.get()), "Show");
    SceneAssets::shared<Generics::Events::GameEvent>(*running, "OnRouteStop")->Raise();
    EXPECT_EQ(state(poiPanel->_animator.get()), "Hide");
    EXPECT_EQ(poiPanel->rp, nullptr);
}

// The first case has setting and e-mail equal and still expects no match, so equality alone is not
// enough: an account has to be set.
TEST_F(BottomPanelTest, OnlyASetTestAccountMatches) {
    for (auto [setting, email, matches] : {std::tuple<std::string, std::string, bool>{"", "", false},
                                           {"test@havenstad.example", "", false},
                                           {"test@havenstad.example", "test@havenstad.example", true}}) {
        engine::Settings::shared().setOverride(CompassArrow::TEST_ACCOUNT_SETTING, setting);
        container->u = std::make_shared<User>();
        container->u->email = email;
        EXPECT_EQ(PoiCamera::isTestAccount(container.get()), matches) << "'" << setting << "' '" << email << "'";
    }
}

TEST_F(BottomPanelTest, TreasureRowsShowFindsAlsoWhenHiddenAndLetGoOfTheirPois) {
    const std::string treasure = "https://bucket.example/media/treasure.png";
    downloaded(treasure, 6, 3);
    container->SetSelectedRoute(routeWithId(1));
    std::shared_ptr<RouteObject> hunt = routeWithId(1);
    // Taken by reference, because the picture has to land in the route's own records and not in
    // copies.
    for (Routepoi& p : hunt->routepois) p.treasure_image.url = treasure;
    engine::GameObject* holder = running->createGameObject("Templates");
    // Under an inactive parent the template never runs as a row itself; only the copies placed
    // under "Rows" do.
    holder->setActive(false);
    engine::GameObject* rowTemplate = TreasureRowTemplate::build(*running, &holder->transform());
    engine::GameObject* parent = running->createGameObject("Rows");
    engine::GameObject* row = running->instantiate(*rowTemplate, &parent->transform());
    running->step(1);
    auto* duo = row->getComponent<DuoPanelController>();
    // The copy's slots have to point at its own labels. If they still pointed at the template's,
    // filling the row would write into the template.
    ASSERT_NE(duo->poiText[0].get(), rowTemplate->getComponent<DuoPanelController>()->poiText[0].get())
        << "a row shows its own slots";

    // The pointer shares ownership of the whole route and points at a POI inside its list, so the
    // list must not be resized while a row holds one.
    duo->populate(0, std::shared_ptr<Routepoi>(hunt, &hunt->routepois[0]));
    duo->populate(1, nullptr);
    EXPECT_FALSE(duo->poiText[1]->enabled());
    // The theme colour "#336699" taken apart byte by byte: 0x33, 0x66 and 0x99 over 255, fully
    // opaque.
    EXPECT_EQ(duo->poiText[0]->color(), (engine::Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}))
        << "the theme's colour";
    EXPECT_EQ(duo->poiImages[0]->texture(), duo->defaultTex);

    // Found while the row is hidden: shown once it is enabled again.
    parent->setActive(false);
    // The row is inactive when the find happens and two frames later still shows the default
    // picture without the name. It therefore has to catch up from the POI's state when enabled.
    hunt->routepois[0].SetFound(true);
    running->step(2);
    EXPECT_EQ(duo->poiImages[0]->texture(), duo->defaultTex);
    EXPECT_NE(duo->poiText[0]->text(), "Poi 11");
    parent->setActive(true);
    running->step(3);
    EXPECT_EQ(duo->poiText[0]->text(), "Poi 11");
    EXPECT_NE(duo->poiImages[0]->texture(), duo->defaultTex);
    EXPECT_TRUE(engine::Log::contains("Poi 11 now found!"));

    // Without test mode a tap does nothing; in test mode it asks, then opens the camera.
    collectPushes();
    duo->poiButtons[0]->click();
    EXPECT_EQ(message(), "");
    engine::Preferences::current().setInt("APP_DEBUG", 1);
    duo->poiButtons[0]->click();
    EXPECT_EQ(message(), DuoPanelController::FOUND_TEXT);
    // Read after message() has dismissed the dialog, since the camera opens only then.
    EXPECT_EQ(scenes, std::vector<std::string>{"ARFoundation"});
    EXPECT_EQ(hunt->getSelectedPoi()->id, 11);

    // Destroying a row with an empty slot lets go of the POI it has.
    duo->populate(0, std::shared_ptr<Routepoi>(hunt, &hunt->routepois[1]));
    // One listener is the row's own, on the found event of the POI in slot 0. Slot 1 is still
    // empty from above, so the clean-up has to cope with a null POI as well.
    EXPECT_EQ(hunt->routepois[1].found.runtimeListenerCount(), 1u);
    running->destroy(row);
    running->step(1);
    // The route outlives the row. A listener left behind would be called on a destroyed row at the
    // next find.
    EXPECT_EQ(hunt->routepois[1].found.runtimeListenerCount(), 0u);
}

}  // namespace
