/*
 * Exercises the treasure hunt's compass by feeding it headings, positions and orientations,
 * stepping a fixed clock, and reading the arrow's state, its texts and the dialogs. The fixture
 * builds the popups and the compass panel, selects a route of four navigation points and records
 * the scene names that are pushed. A test begins the walk by raising the route start event. From
 * then on a new position acts at once, while headings and magnitudes are sampled by timers and
 * need engine steps. The averages and the last location are static members, so they outlive a
 * single arrow.
 */
#include "app/map/CompassArrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/route/records/RouteObject.h"
#include "app/scenes/CompassPanel.h"
#include "app/scenes/PopupLayer.h"
#include "app/scenes/RootScene.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/GeoUtils.h"
#include "app/shared/PopupController.h"
#include "app/shared/WebMapUrls.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/device/Compass.h"
#include "engine/device/LocationService.h"
#include "engine/device/OrientationSensor.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"
#include "tests/support/TempDir.h"

using engine::Log;
using engine::LogLevel;

namespace {

// A point about `metres` north of (lat, lng) (south for a negative distance).
platform::GeoCoordinate north(double lat, double lng, double metres) {
    // The divisor is the length in metres of one degree of latitude on a sphere of radius 6371 km.
    // For -50 m the latitude drops by about 0.00045 degrees; the longitude stays, so no correction
    // for latitude is needed.
    return {lat + metres / 111194.93, lng};
}

// The point due south of (lat, lng) whose distance, as the formula gives it, is the largest
// float not above `metres`: for 10 m that is 10 exactly.
platform::GeoCoordinate southAtMost(double lat, double lng, float metres) {
    // Bisects between a point at distance 0 and one at about twice the distance. Throughout, near
    // is not above `metres` and far is, so near ends up as the last latitude that still qualifies.
    double near = lat;
    double far = lat - 2.0 * metres / 111194.93;
    // Far more rounds than a double has bits, so the interval has stopped shrinking by the end.
    for (int i = 0; i < 200; ++i) {
        const double mid = (near + far) / 2.0;
        (GeoUtils::distanceInMeters(mid, lng, lat, lng) > metres ? far : near) = mid;
    }
    return {near, lng};
}

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions it is the cosine of half the angle between them, so 0.99999 lets about half a degree
// pass.
bool sameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

// A poiId of 0 makes a point without a POI. The radius matters for the question whether to search
// on the map: one test sets it to 0 to be asked just beyond 10 m.
Navpoint navpoint(int id, int position, double lat, double lng, int poiId, int radius = 10) {
    Navpoint n;
    n.id = id;
    n.position = position;
    n.latitude = lat;
    n.longitude = lng;
    n.radius = radius;
    n.route_poi_id = poiId;
    n.title = "Punt " + std::to_string(id);
    return n;
}

// The trackable has a position of its own, apart from the POI's. The tests vary the distance
// between them to get either the model scene or the texture scene.
Routepoi poi(int id, double lat, double lng, const std::string& assetType, double trackLat, double trackLng) {
    Routepoi p;
    p.id = id;
    p.latitude = lat;
    p.longitude = lng;
    p.visualAsset.visual_asset_type = assetType;
    p.trackable.latitude = trackLat;
    p.trackable.longitude = trackLng;
    return p;
}

// The navigation points of the sample's treasure hunt (route 1002) and POIs of each kind.
std::shared_ptr<RouteObject> treasureHunt() {
    // Point 601 has no POI. The trackable of 3011 lies about 13 m from its POI, far enough to
    // count as a model; that of 3013 is 0.000000001 degrees off, about a tenth of a millimetre,
    // which makes it a texture in spite of its type.
    auto route = std::make_shared<RouteObject>();
    route->id = 1002;
    route->route.is_treasure_hunt = true;
    // Out of order on purpose: the walk follows position.
    route->navigation_points = {navpoint(602, 2, 53.212, 4.976, 3011), navpoint(601, 1, 53.211, 4.9772, 0),
                                navpoint(603, 3, 53.2131, 4.9742, 3012), navpoint(604, 4, 53.214, 4.9725, 3013)};
    route->routepois = {poi(3011, 53.212, 4.976, "3d_model", 53.2121, 4.9761),
                        poi(3012, 53.2131, 4.9742, "360_texture", 0, 0),
                        poi(3013, 53.214, 4.9725, "3d_model", 53.214000001, 4.9725)};
    return route;
}

class CompassArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clearCaptured();
        engine::Settings::shared().clear();
        engine::Culture::setCurrent("");
        platform::Localization::reset();
        const int dutch = language.addLanguage("Nederlands", "nl");
        // The tags are there to be removed: the dialog is expected to show the plain sentence.
        language.addTerm("treasure_found").setText(dutch, "<p>Je hebt de <b>schat</b> gevonden!</p>");
        language.addTerm("open_camera").setText(dutch, "Open camera");
        language.addTerm("treasure_out_of_bounds").setText(dutch, "Je bent ver van het punt. Zoeken op de kaart?");
        platform::Localization::addSource(language);
        platform::Localization::setLanguageAndCode("Nederlands", "nl", false);
        // Binary fractions, so timer ticks fall exactly on frames.
        engine.useFixedClock(0.125);
        popups = PopupLayer::build(engine, std::make_shared<Generics::Variables::FloatVariable>("DownloadProgress"));
        arrow = CompassPanel::build(engine);
        arrow->container->SetSelectedRoute(route);
        // At this rate there is a heading for each step, and half as many magnitudes.
        arrow->sampleRate = 8;
        arrow->magnitudeSampleRate = 4;
        arrow->headingUpdateRate = 4;
        pushListener();
        compass().setHeading(0.0f);
        engine.step();
    }
    // Runs before the fixture's members are destroyed, so the language source still exists while
    // Localization is reset.
    void TearDown() override {
        platform::Localization::reset();
        engine::Culture::setCurrent("");
        engine::Settings::shared().clear();
    }

    // The object stays inactive until the listener has both its event and its callback, so it
    // never becomes active half set up. The callback writes to the fixture's list.
    void pushListener() {
        auto* go = engine.createGameObject("PushWatcher");
        go->setActive(false);
        auto* listener = go->addComponent<Generics::Events::GameEventListener>();
        listener->Event = arrow->OnPush;
        listener->StringResponse.addListener([this](const std::string& scene) { pushed.push_back(scene); });
        go->setActive(true);
    }
    // Finds the event by name in the engine's resources, which gives the instance the arrow
    // listens to. Its effect is there when Raise() returns: tests look at the panel without a step
    // in between.
    void raise(std::string_view event) {
        engine.resources().load<Generics::Events::GameEvent>(std::string(event))->Raise();
    }
    engine::Compass& compass() { return engine::Compass::device(); }
    platform::DeviceLocationProvider& device() { return platform::LocationProviders::device(); }
    // Listeners hear of the new position during this call, so target and dialogs can be checked
    // straight after it.
    void walkTo(platform::GeoCoordinate where) { device().setPosition(where); }
    bool shown(const engine::Ref<engine::GameObject>& dialog) { return dialog && dialog->activeSelf(); }
    // Takes the first label, inactive ones included, as the message; at(0) throws if the dialog
    // has no label.
    std::string dialogText(const engine::Ref<engine::GameObject>& dialog) {
        return dialog->getComponentsInChildren<engine::TextLabel>(true).at(0)->text();
    }
    // ASSERT leaves only this helper, not the test that called it, so a missing dialog is recorded
    // as a failure while the test goes on.
    void dismiss() {
        ASSERT_TRUE(shown(popups->DismissableDialog));
        ASSERT_TRUE(popups->DismissableDialog->getComponentInChildren<engine::Button>(true)->click());
    }
    // 0 stands for no target; the points in these tests have ids from 601 up.
    int targetId() const { return arrow->currentTarget ? arrow->currentTarget->id : 0; }

    // Declared before the engine, which is given its path, and so removed only after the engine is
    // gone.
    testsupport::TempDir dir{"quon-compass"};
    engine::Engine engine{dir.path()};
    platform::LanguageSource language;
    PopupController* popups = nullptr;
    CompassArrow* arrow = nullptr;
    // Shared with the container once selected, so a test that edits this route changes what the
    // arrow works with.
    std::shared_ptr<RouteObject> route = treasureHunt();
    std::vector<std::string> pushed;
};

TEST(CompassArrowMathTest, HeadingAveragesKeepToTheNewestSideOfNorth) {
    EXPECT_FLOAT_EQ(CompassArrow::averageHeading({350, 355, 5}, 5), 5.0f);
    EXPECT_FLOAT_EQ(CompassArrow::averageHeading({5, 350, 355}, 355), 352.5f);
    EXPECT_FLOAT_EQ(CompassArrow::averageHeading({100, 110, 120}, 120), 110.0f);
    // updateAngleToHeading subtracts this static average from the bearing, so it must be set
    // before each call.
    CompassArrow::currentAverage = 350.0f;
    // Due east along the equator is 90; 90 - 350 wraps to 100.
    EXPECT_FLOAT_EQ(CompassArrow::updateAngleToHeading(0, 0, 0, 1), 100.0f);
    CompassArrow::currentAverage = 0.0f;
    EXPECT_FLOAT_EQ(CompassArrow::updateAngleToHeading(0, 0, 0, -1), 270.0f);
}

TEST_F(CompassArrowTest, TheTimersSampleAtOnceAndMoveTheNeedleAfterASecond) {
    compass().setHeading(100.0f);
    compass().setFieldStrength(40.0f);
    raise(CompassPanel::ROUTE_START_EVENT);
    EXPECT_TRUE(arrow->TreasureHuntPanel->activeSelf());
    EXPECT_EQ(engine::LocationService::device().status(), engine::LocationServiceStatus::Initializing);
    EXPECT_TRUE(compass().enabled());
    engine.step();
    ASSERT_EQ(arrow->headingQueue.size(), 1u) << "heading at once";
    EXPECT_EQ(arrow->magnitudeQueue.size(), 1u);
    // The arrow's own copy of the status is still the one from before the service started running
    // in this step.
    EXPECT_EQ(arrow->status, engine::LocationServiceStatus::Initializing);
    EXPECT_EQ(engine::LocationService::device().status(), engine::LocationServiceStatus::Running);
    EXPECT_FLOAT_EQ(CompassArrow::currentAverage, 100.0f);
    EXPECT_EQ(arrow->headingText->text(), "Heading: 100");
    compass().setHeading(110.0f);
    engine.step();
    compass().setHeading(120.0f);
    compass().setFieldStrength(46.0f);
    engine.step(3);
    // Eight headings a second, four magnitudes.
    EXPECT_FLOAT_EQ(CompassArrow::currentAverage, (100.0f + 110.0f + 120.0f * 3) / 5.0f);
    // Two samples fall in the first two steps, at 40, and one in the last three, at 46: 126 / 3 =
    // 42.
    EXPECT_NEAR(CompassArrow::currentMagnitudeAverage, (40.0f * 2 + 46.0f) / 3.0f, 1e-3f);
    EXPECT_EQ(arrow->magnitudeText->text(), "Magnitude: 42");
    EXPECT_EQ(arrow->needle->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the needle waits a second";
    EXPECT_EQ(arrow->lastLerpedAverage, 0.0f);

    walkTo(north(53.211, 4.9772, -100));  // the first point lies due north
    // With the five steps before, this makes eight, which is the full second the needle waits for.
    engine.step(3);
    EXPECT_EQ(arrow->lastLerpedAverage, CompassArrow::currentAverage) << "the needle moved after 1 s";
    engine.step(16);
    // Once the window holds only 120: north is 240 degrees clockwise of the phone's top,
    // drawn as -240 about the screen axis; the debug needle shows the heading itself.
    EXPECT_FLOAT_EQ(CompassArrow::currentAverage, 120.0f);
    // The bearing to the point is 0 and the average 120; 0 - 120 wraps to 240.
    EXPECT_NEAR(arrow->angleToHeading, 240.0f, 0.01f);
    EXPECT_TRUE(sameRotation(arrow->needle->transform().localRotation(),
                             glm::angleAxis(glm::radians(-240.0f), glm::vec3(0, 0, 1))));
    EXPECT_TRUE(sameRotation(arrow->debugNeedle->transform().localRotation(),
                             glm::angleAxis(glm::radians(120.0f), glm::vec3(0, 0, 1))));
}

TEST_F(CompassArrowTest, TheWalkTriggersAtTenMetresAndWarnsOncePerPoint) {
    raise(CompassPanel::ROUTE_START_EVENT);
    EXPECT_EQ(targetId(), 601);
    EXPECT_EQ(arrow->statusText->text(), "Punt 601");

    // Beyond the radius: one question, however often the walker is told.
    walkTo(north(53.211, 4.9772, -50));
    ASSERT_TRUE(shown(popups->ConfirmCancelDialog));
    EXPECT_EQ(dialogText(popups->ConfirmCancelDialog), "Je bent ver van het punt. Zoeken op de kaart?");
    ASSERT_TRUE(popups->cancelButton->click());
    walkTo(north(53.211, 4.9772, -40));
    EXPECT_FALSE(shown(popups->ConfirmCancelDialog));
    // The id noted here is what keeps the second walk, 40 m off, from asking again.
    EXPECT_EQ(arrow->warnedForNavs, (std::vector<int>{601}));
    const std::string distance = arrow->distanceText->text();
    EXPECT_EQ(distance.rfind("Distance: ", 0), 0u) << distance;
    EXPECT_EQ(distance.substr(distance.size() - 7), " meters") << distance;
    EXPECT_TRUE(engine.application().openedURLs().empty()) << "cancel opens nothing";

    // 10.01 m does not trigger, exactly 10 m does.
    const auto justOver = north(53.211, 4.9772, -10.01);
    // Checks the test's own data: north() is an approximation, so the point must be shown to lie
    // beyond 10 m before the missing trigger means anything.
    ASSERT_GT(GeoUtils::distanceInMeters(justOver.x, justOver.y, 53.211, 4.9772), 10.0f);
    walkTo(justOver);
    EXPECT_EQ(targetId(), 601);
    const auto ten = southAtMost(53.211, 4.9772, 10.0f);
    // Equality is the point of this case: a distance of exactly 10 still triggers, so the
    // comparison includes its limit.
    ASSERT_EQ(GeoUtils::distanceInMeters(ten.x, ten.y, 53.211, 4.9772), 10.0f);
    walkTo(ten);
    EXPECT_EQ(targetId(), 602) << "the first point has no POI and moves on";
    EXPECT_TRUE(Log::contains("No route_poi id or not found", LogLevel::Info));
    EXPECT_TRUE(Log::contains("Trigger: 10", LogLevel::Warning));
    EXPECT_FALSE(shown(popups->DismissableDialog)) << "no POI, nothing found";
    EXPECT_NE(arrow->angleToHeading, 0.0f) << "turned to the next point at once";
}

TEST_F(CompassArrowTest, ConfirmingSearchesForThePointItWasAskedAboutInTheInvariantForm) {
    // Dutch writes a decimal comma, which would turn the query into "53,211,4,9772". The URL must
    // keep the decimal points whatever the culture.
    engine::Culture::setCurrent("nl-NL");
    engine::Settings::shared().setOverride(WebMapUrls::BASE_URL_SETTING, "https://maps.example/");
    // A radius of 0 warns on the first update beyond 10 m, once.
    route->navigation_points = {navpoint(701, 1, 53.211, 4.9772, 3011, 0)};
    raise(CompassPanel::ROUTE_START_EVENT);
    walkTo(north(53.211, 4.9772, -10.5));
    ASSERT_TRUE(shown(popups->ConfirmCancelDialog));
    walkTo(north(53.211, 4.9772, -11));
    EXPECT_EQ(arrow->warnedForNavs, (std::vector<int>{701}));
    // The walker reaches the last point while the question is still open.
    walkTo({53.211, 4.9772});
    // With no current target left, the confirmed search can only use the point remembered when the
    // question was asked.
    EXPECT_FALSE(arrow->currentTarget);
    ASSERT_TRUE(popups->confirmButton->click());
    EXPECT_EQ(engine.application().openedURLs(),
              (std::vector<std::string>{"https://maps.example/maps/search/?api=1&query=53.211,4.9772"}));
}

TEST_F(CompassArrowTest, EachPoiChoosesItsSceneAndThePushWaitsForLandscapeLeft) {
    raise(CompassPanel::ROUTE_START_EVENT);
    arrow->Dequeue();  // past the point without a POI
    ASSERT_EQ(targetId(), 602);
    walkTo({53.212, 4.976});
    EXPECT_EQ(route->getSelectedPoi()->id, 3011);
    EXPECT_TRUE(arrow->source->isPlaying()) << "the found sound";
    ASSERT_TRUE(shown(popups->DismissableDialog));
    EXPECT_EQ(dialogText(popups->DismissableDialog), "Je hebt de schat gevonden!");
    // The walker stands on the POI, so this is the angle from there to the trackable, not to the
    // next navigation point.
    EXPECT_FLOAT_EQ(CompassArrow::trackableAngleToHeading,
                    CompassArrow::updateAngleToHeading(53.212, 4.976, 53.2121, 4.9761));
    dismiss();
    engine.step(3);
    EXPECT_TRUE(arrow->DeviceOrientationPanel->activeSelf()) << "waits, asking to turn the phone";
    EXPECT_TRUE(pushed.empty());
    EXPECT_TRUE(Log::contains("Portrait isn't LandscapeLeft", LogLevel::Info));
    engine::OrientationSensor::device().setOrientation(engine::DeviceOrientation::LandscapeLeft);
    engine.step();
    EXPECT_EQ(pushed, (std::vector<std::string>{"ARFoundation"}));
    EXPECT_FALSE(arrow->DeviceOrientationPanel->activeSelf());

    // The panorama POI, pushed in the editor after 3 s whatever the orientation.
    engine::OrientationSensor::device().setOrientation(engine::DeviceOrientation::Portrait);
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    walkTo({53.2131, 4.9742});
    dismiss();
    // 23 steps are 2.875 s, just short of the 3 s; the two after that reach 3.125 s.
    engine.step(23);
    EXPECT_EQ(pushed.size(), 1u);
    engine.step(2);
    EXPECT_EQ(pushed, (std::vector<std::string>{"ARFoundation", "360Texture"}));

    // A model whose trackable is under a metre away is shown as a texture.
    walkTo({53.214, 4.9725});
    EXPECT_TRUE(Log::contains("Distance tiny, assuming texture", LogLevel::Warning));
    dismiss();
    engine.step(26);
    EXPECT_EQ(pushed.size(), 3u);
    EXPECT_EQ(pushed.back(), "360Texture");
    EXPECT_FALSE(arrow->currentTarget) << "after the last point";
    walkTo({53.0, 4.0});
    EXPECT_EQ(arrow->warnedForNavs.size(), 0u) << "updates without a target are only stored";
    EXPECT_EQ(CompassArrow::lastKnownLocation.latitudeLongitude, (platform::GeoCoordinate{53.0, 4.0}));
}

TEST_F(CompassArrowTest, DebugReadoutsShowOnlyForTheTestAccount) {
    struct Case {
        std::string setting;
        std::string email;
        bool loggedIn;
        bool shown;
    };
    // The last case has equal strings on both sides, so comparing them is not enough: an empty
    // setting must match nobody.
    const Case cases[] = {
        {"tester@havenstad.example", "tester@havenstad.example", true, true},
        {"tester@havenstad.example", "demo@havenstad.example", true, false},
        {"tester@havenstad.example", "", false, false},
        {"", "", true, false},  // a social login without an e-mail is no tester
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting + " / " + c.email);
        engine::Settings::shared().setOverride(CompassArrow::TEST_ACCOUNT_SETTING, c.setting);
        auto user = std::make_shared<User>();
        user->email = c.email;
        arrow->container->setUser(c.loggedIn ? user : nullptr);
        // Visibility is decided at the start of a route, so each case raises the event again after
        // changing the setting and the user.
        raise(CompassPanel::ROUTE_START_EVENT);
        for (auto* text : {arrow->statusText.get(), arrow->distanceText.get(), arrow->headingText.get(),
                           arrow->magnitudeText.get(), arrow->mapboxHeading.get()}) {
            EXPECT_EQ(text->gameObject()->activeSelf(), c.shown) << text->gameObject()->name();
        }
        EXPECT_EQ(arrow->debugNeedle->activeSelf(), c.shown);
    }
}

TEST_F(CompassArrowTest, CustomDialsAndTheirDefaultsAndAStopThatReleasesThem) {
    testsupport::TempDir files("quon-compass-files");
    engine::Texture picture(2, 2);
    picture.setPixel(0, 0, {1, 2, 3, 255});
    const std::string png = picture.encodeToPNG();
    // The entries go by position. The empty third one is the overlay's, and because other images
    // are given, no default takes its place.
    route->custom_compass_images = {"https://cdn.example/c/background.png", "https://cdn.example/c/arrow.png", "",
                                    "https://cdn.example/c/screen.png"};
    // Puts the 2x2 picture where the route looks for each image; a texture of width 2 on a layer
    // then proves that the custom file was loaded.
    for (auto type : {CompassImageType::CompassBackground, CompassImageType::CompassArrow, CompassImageType::Background}) {
        const auto file = route->getLocationForCompassImageType(type);
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::FileSystem::writeText(file, png));
    }
    raise(CompassPanel::ROUTE_START_EVENT);
    // Loading takes a number of frames that is not fixed, so this waits for the arrow's texture
    // and then gives the other layers a few more steps.
    engine.stepUntil([&] { return arrow->Arrow->texture() != arrow->defaultCompassArrow && arrow->Arrow->texture(); }, 50);
    engine.step(5);
    for (auto* layer : {arrow->Background.get(), arrow->CompassBackground.get(), arrow->Arrow.get()}) {
        ASSERT_TRUE(layer->texture()) << layer->gameObject()->name();
        EXPECT_EQ(layer->texture()->width(), 2) << layer->gameObject()->name();
    }
    EXPECT_TRUE(arrow->CompassBackground->enabled());
    EXPECT_FALSE(arrow->CompassOverlay->enabled()) << "no custom overlay: none at all";
    // A weak pointer watches the texture without keeping it alive; a shared one held here would
    // make the release impossible to see.
    std::weak_ptr<engine::Texture> custom = arrow->Arrow->texture();

    // Set by hand so that the stop has something to reset.
    route->routepois[0].wasFound = true;
    arrow->needle->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    raise(CompassPanel::ROUTE_STOP_EVENT);
    EXPECT_FALSE(arrow->wasEnabled);
    EXPECT_FALSE(arrow->isInvoking());
    EXPECT_FALSE(route->routepois[0].wasFound) << "the route is reset";
    EXPECT_FALSE(compass().enabled());
    EXPECT_EQ(arrow->Background->texture(), arrow->defaultBackgroundTexture);
    EXPECT_EQ(arrow->CompassBackground->texture(), arrow->defaultCompassBackground);
    EXPECT_EQ(arrow->Arrow->texture(), arrow->defaultCompassArrow);
    EXPECT_TRUE(custom.expired()) << "the custom texture is released";
    const auto needleBefore = arrow->needle->transform().localRotation();
    engine.step(20);
    EXPECT_EQ(arrow->needle->transform().localRotation(), needleBefore) << "no timer runs after the stop";
    // The last location is static and keeps its old value after the stop; were the arrow still
    // subscribed, it would take this one.
    walkTo({53.3, 4.9});
    EXPECT_NE(CompassArrow::lastKnownLocation.latitudeLongitude, (platform::GeoCoordinate{53.3, 4.9}))
        << "no longer listening to the location";

    // Without a custom arrow every layer shows its default.
    route->custom_compass_images.clear();
    raise(CompassPanel::ROUTE_START_EVENT);
    EXPECT_TRUE(arrow->CompassOverlay->enabled());
    EXPECT_EQ(arrow->CompassOverlay->texture(), arrow->defaultCompassOverlay);
    EXPECT_EQ(arrow->Arrow->texture(), arrow->defaultCompassArrow);
}

TEST_F(CompassArrowTest, StartsAndStopsThatCannotWorkLogAndDoNothing) {
    // Not a treasure hunt: no panel, no sampling.
    route->route.is_treasure_hunt = false;
    raise(CompassPanel::ROUTE_START_EVENT);
    engine.step(20);
    EXPECT_FALSE(arrow->TreasureHuntPanel->activeSelf());
    EXPECT_FALSE(arrow->wasEnabled);
    EXPECT_TRUE(arrow->headingQueue.empty());
    EXPECT_FALSE(compass().enabled());

    arrow->container->SetSelectedRoute(nullptr);
    raise(CompassPanel::ROUTE_START_EVENT);
    EXPECT_TRUE(Log::contains("Route start without a selected route", LogLevel::Warning));
    // Called directly, without a route and so without a target, to reach the branch that only
    // logs.
    arrow->triggerNav();
    EXPECT_TRUE(Log::contains("No navigation point to trigger", LogLevel::Warning));

    // Editor values below 1 are taken as 1; a second start ends the first.
    route->route.is_treasure_hunt = true;
    arrow->container->SetSelectedRoute(route);
    arrow->sampleRate = 0;
    arrow->sampleCount = -3;
    raise(CompassPanel::ROUTE_START_EVENT);
    raise(CompassPanel::ROUTE_START_EVENT);
    EXPECT_TRUE(Log::contains("is taken as 1", LogLevel::Warning));
    // Both starts subscribe, so a count of 1 shows that the second one removed the first
    // subscription.
    EXPECT_EQ(device().onLocationUpdated().listenerCount(), 1u) << "one subscription";
    engine.step(25);
    // 25 steps are more than 3 s, so several headings were taken at one a second; a sample count
    // of -3 taken as 1 keeps just the newest.
    EXPECT_EQ(arrow->headingQueue.size(), 1u);
    EXPECT_EQ(arrow->sampleRate, 1);
    // One fix at the first point: it triggers, and the next one is not warned about in the same fix.
    arrow->Dequeue();
    // Point 603 lies about 170 m from here, well beyond its radius of 10, so it would be warned
    // about if this fix were judged against it too.
    walkTo({53.212, 4.976});
    EXPECT_TRUE(arrow->warnedForNavs.empty());
    EXPECT_EQ(targetId(), 603);
}

}  // namespace
