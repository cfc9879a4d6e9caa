/*
 * Checks that the provider can answer a whole start-up from copies stored on the device, with no
 * server behind it. Tests write JSON replies into the preferences under the URL of the request
 * they answer, and put small files at the local paths of media URLs. The provider's operations are
 * coroutines, which run() and batch() drive by stepping the engine a few frames. Order matters:
 * the app reply gives the id used in later keys, themes must be filled before their routes, and
 * routes before starting points and route images.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/records/AppHolder.h"
#include "app/route/providers/OfflineRouteProvider.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/User.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"

namespace {

using ARP = AbstractRouteProvider;

// A loopback address, so a request that did go out would stay on this machine.
constexpr const char* kBase = "http://127.0.0.1:9/v2/";
constexpr const char* kBundle = "nl.quon.havenstad";

// App 3 with two themes. Theme 10: route 100 (starting point 5, free, no bounds of its
// own), route 101 (shares starting point 5, paid, own bounds), route 102 (no starting
// point: starts at its first POI). Theme 11: route 110, whose starting-point reply was a
// 400 ("{}").
const char* kApp = R"({"app": {"id": 3, "bundle_id": "nl.quon.havenstad", "default_user": 99,
  "poi_marker": "https://media.test/app/marker.png",
  "tutorials": [{"text": "Kijk", "image": "https://media.test/app/tutorial.png"}]},
  "optional_features": [{"slug": "events"}]})";

// Theme 10 has bounds and zoom limits for its routes to inherit, theme 11 has none. info_text sits
// beside the theme list to show that the reply is merged into the app and not just searched for
// themes.
const char* kThemes = R"({"info_text": "Welkom", "themes": [
  {"id": 10, "theme": {"name": "Centrum", "north_bound": 52.0, "east_bound": 6.0, "south_bound": 51.0,
                       "west_bound": 5.0, "max_zoom": 17, "min_zoom": 13}},
  {"id": 11, "theme": {"name": "Haven"}}]})";

// Route 101 pairs its own bounds with zoom limits of 0. The start-up test expects those zeros to
// stay instead of becoming 17 and 13, so a route with its own bounds takes nothing from the theme.
// Route 102 has no image, so the image check waits for two route files.
const char* kRoutes10 = R"({"routes": [
  {"id": 100, "name": "Gratis", "route": {"name": "Gratis", "startingpoint_id": 5, "price": "0"},
   "image": {"url": "https://media.test/images/100.png"}},
  {"id": 101, "name": "Betaald", "route": {"name": "Betaald", "startingpoint_id": 5, "price": "2.50",
   "north_bound": 51.8, "east_bound": 5.8, "south_bound": 51.2, "west_bound": 5.2, "max_zoom": 0, "min_zoom": 0},
   "image": {"url": "https://media.test/images/101.png"}},
  {"id": 102, "name": "Zonder start", "route": {"name": "Zonder start", "startingpoint_id": 0, "price": "0"}}]})";

const char* kRoutes11 = R"({"routes": [{"id": 110, "route": {"startingpoint_id": 6, "price": "0"}}]})";

// The outer id is 5 and the inner one 0. The difference lets the start-up test prove that the id
// is taken from the holder and the coordinates from the inner object.
const char* kStartingPoint5 = R"({"id": 5, "startingpoint": {"id": 0, "latitude": 51.49, "longitude": 5.39}})";

// Route 102's POIs; 100's has one POI with an image (enough to walk it).
const char* kPois102 = R"({"routepois": [
  {"id": 1021, "routepoi": {"id": 1021, "latitude": 51.61, "longitude": 5.51}},
  {"id": 1022, "routepoi": {"id": 1022, "latitude": 51.7, "longitude": 5.6}}]})";
const char* kPois100 = R"({"routepois": [
  {"id": 1001, "routepoi": {"id": 1001, "latitude": 51.5, "longitude": 5.4},
   "image": {"url": "https://media.test/images/1001.png"}}]})";
const char* kNavs = R"({"navigation_points": [{"id": 1, "title": "Start", "position": 1}]})";

// Retailer 2 has no image, so a single file satisfies the retailers' share of the image check.
const char* kRetailers = R"({"retailers": [{"id": 1, "retailer": {"name": "Bakker"},
  "image": {"url": "https://media.test/retailers/1.png"}}, {"id": 2, "retailer": {"name": "Slager"}}]})";
const char* kAppPois = R"({"pois": [{"id": 31, "poi": {"id": 31, "name": "Uitzicht"},
  "image": {"url": "https://media.test/apppois/31.png"}}]})";
const char* kEvents = R"({"events": [{"image": {"url": "https://media.test/events/1.png"},
  "event": {"id": 1, "name": "Markt", "event_type": "event"}}]})";
// Route 101 also occurs in theme 10, route 7 in neither theme. Two entries make a replaced list
// distinguishable from the single route the user starts with.
const char* kUserRoutes = R"({"routes": [{"id": 101}, {"id": 7}]})";

// Runs the offline provider in an engine with a fixed clock, on a temporary directory that serves
// as the device. Each test gets a new directory, engine and provider, so stored copies and files
// don't carry over from one test to the next.
class OfflineRouteProviderTest : public testing::Test {
public:
    // Settings, culture and localization are shared by the whole process, so they are reset before
    // the engine is built. The language is set here because its code is part of the stored keys.
    // The closing step gives the new component a frame before a test starts a routine on it.
    void SetUp() override {
        engine::Settings::shared().clear();
        engine::Settings::shared().setOverride(ARP::API_URL_SETTING, kBase);
        engine::Culture::setCurrent("");
        platform::Localization::reset();
        platform::Localization::setLanguageAndCode("Nederlands", "nl");
        running = std::make_unique<engine::Engine>(device.path());
        running->useFixedClock();
        provider = running->createGameObject("RouteProviders")->addComponent<OfflineRouteProvider>();
        running->step();
    }
    // The engine goes first, while the settings and language it ran with are still in place. The
    // shared state is then reset so that it can't leak into the next test.
    void TearDown() override {
        running.reset();
        engine::Settings::shared().clear();
        engine::Culture::setCurrent("");
        platform::Localization::reset();
    }

    // Builds a key with the same requestUrl() function and access token that belong to the
    // provider's base class. The token comes first, then the values in the order the format wants
    // them: url(ARP::API_GET_THEMES, 3, "nl", "") is the themes key of app 3 in Dutch without a
    // user.
    static std::string url(std::string_view format, auto... values) {
        return ARP::requestUrl(format, ARP::accessToken(), values...);
    }
    // ASSERT_TRUE returns from this helper only. A failed write marks the test as failed, but the
    // test body carries on.
    void store(const std::string& key, std::string_view text) {
        ASSERT_TRUE(engine::Preferences::current().setString(key, std::string(text)));
    }
    // One byte is enough, because the image steps are expected to look for the file and not to
    // decode it.
    void present(std::string_view fileUrl) {
        ASSERT_TRUE(engine::FileSystem::writeText(RecordFiles::localFile(fileUrl), "x"));
    }

    // What the online provider leaves behind after a start-up of app 3 in this language,
    // without a user.
    void storeStartUp(const std::string& locale = "nl") {
        store(url(ARP::API_GET_APP, kBundle, locale), kApp);
        // 3 is the id inside kApp, and the empty last value is the user-id text of a start-up
        // without a user. Both must match what the provider puts in its key, or the look-up
        // misses.
        store(url(ARP::API_GET_THEMES, 3, locale, ""), kThemes);
        store(url(ARP::API_ROUTES_FOR_THEME, 10, locale, ""), kRoutes10);
        store(url(ARP::API_ROUTES_FOR_THEME, 11, locale, ""), kRoutes11);
        store(url(ARP::API_GET_STARTINGPOINT, 5, locale), kStartingPoint5);
        store(url(ARP::API_GET_STARTINGPOINT, 6, locale), "{}");
        // POIs are stored for route 102 alone, because it is the one route here whose starting
        // point has to come from its first POI.
        store(url(ARP::API_POIS_FOR_ROUTE, 102, locale), kPois102);
        store(url(ARP::API_RETAILERS_FOR_APP, 3, locale), kRetailers);
        // The app id comes first in this one.
        store(ARP::requestUrl(ARP::API_EVENTS_FOR_APP, 3, ARP::accessToken(), locale), kEvents);
        store(url(ARP::API_POIS_FOR_APP, 3, locale), kAppPois);
    }
    // The image of the app POI is left out on purpose. getAppPois() is still expected to succeed
    // in the start-up test, so that step doesn't depend on the file.
    void storeStartUpFiles() {
        for (const char* file : {"https://media.test/app/marker.png", "https://media.test/app/tutorial.png",
                                 "https://media.test/images/100.png", "https://media.test/images/101.png",
                                 "https://media.test/retailers/1.png", "https://media.test/events/1.png"}) {
            present(file);
        }
    }

    // Starts the routine on the provider and steps frames until it ends (at most a few).
    bool run(engine::Routine routine) {
        // The flag is set by finish() after the wrapped routine has completed. A true result
        // therefore means that the routine reached its end, not merely that its callback was
        // called.
        bool done = false;
        provider->startRoutine(finish(std::move(routine), done));
        return running->stepUntil([&] { return done; }, 5);
    }
    // The app as the lookup gives it.
    QuonApp lookUp() {
        // The reply keeps the optional features and languages beside the app object, not in it.
        // They are copied over here because later steps get just the QuonApp and choose their
        // behaviour by these lists. Without a holder the result is a default app, and the
        // expectation on ok reports the failure.
        QuonApp app;
        EXPECT_TRUE(run(provider->getApp(kBundle, [&](bool ok, std::shared_ptr<AppHolder> holder) {
            EXPECT_TRUE(ok);
            if (holder) {
                app = holder->app;
                app.optional_features = holder->optional_features;
                app.app_languages = holder->app_languages;
            }
        })));
        return app;
    }
    // ok of an (ok, aborted) operation; aborted must be false offline.
    bool batch(const std::function<engine::Routine(IRouteProvider::BatchCallback)>& operation) {
        // Counting the calls separates an operation that answered false from one that never
        // answered, since result is false in both cases. The operation comes in as a function so
        // that the counting callback can be made first and passed into it.
        int calls = 0;
        bool result = false;
        EXPECT_TRUE(run(operation([&](bool ok, bool aborted) {
            ++calls;
            result = ok;
            EXPECT_FALSE(aborted);
        })));
        EXPECT_EQ(calls, 1);
        return result;
    }

    // The routine is taken by value, so it lives in this coroutine's own frame for as long as it
    // is awaited. The flag is a reference and must outlive the coroutine.
    static engine::Routine finish(engine::Routine routine, bool& done) {
        co_await std::move(routine);
        done = true;
    }

    testsupport::TempDir device{"quon-offline-provider"};
    std::unique_ptr<engine::Engine> running;
    // Belongs to the engine's game object, so it must not be used after running has been reset.
    OfflineRouteProvider* provider = nullptr;
    // Filled by getThemesAndTranslations(). It is kept for the whole test, so a second call meets
    // the languages the first one added.
    platform::LanguageSource source;
};

// Every operation ends after exactly one frame; three answer when started, the others in
// that frame; each calls back exactly once, also when nothing is stored.
TEST_F(OfflineRouteProviderTest, EveryOperationTakesOneFrameAndAnswersOnce) {
    // These stay at their defaults and nothing is stored, so the cases go through the paths where
    // a copy is missing.
    QuonApp app;
    User user;
    RouteObject route;
    struct Case {
        const char* name;
        bool answersWhenStarted;
        // Starting is delayed until the loop calls this, so each case gets its own counter and can
        // be inspected before the first frame.
        std::function<engine::Routine(int& calls)> start;
    };
    const std::vector<Case> cases = {
        {"getApp", false, [&](int& c) { return provider->getApp(kBundle, [&c](bool, auto) { ++c; }); }},
        {"getEvents", false, [&](int& c) { return provider->getEvents(app, [&c](bool, bool) { ++c; }); }},
        {"getAppImages", false, [&](int& c) { return provider->getAppImages(app, [&c](bool, bool) { ++c; }, {}); }},
        {"getThemesAndTranslations", true,
         [&](int& c) { return provider->getThemesAndTranslations(app, source, "{}", [&c](bool, bool) { ++c; }, nullptr); }},
        {"getRoutes", false, [&](int& c) { return provider->getRoutes(app, [&c](bool, bool) { ++c; }, nullptr); }},
        {"getStartingPoints", false, [&](int& c) { return provider->getStartingPoints(app, [&c](bool, bool) { ++c; }); }},
        {"getRetailers", false, [&](int& c) { return provider->getRetailers(app, [&c](bool, bool) { ++c; }); }},
        {"getImages", false, [&](int& c) { return provider->getImages(app, [&c](bool, bool) { ++c; }, {}); }},
        {"aquireRouteForUser", false,
         [&](int& c) { return provider->aquireRouteForUser(app, user, route, [&c](bool) { ++c; }); }},
        {"getRoutesForUser", true, [&](int& c) { return provider->getRoutesForUser(user, [&c](bool, bool) { ++c; }); }},
        {"getDetailsForRoute", true,
         [&](int& c) {
             return provider->getDetailsForRoute(app, route, [&c](bool, bool, bool) { ++c; }, false, {}, nullptr, {});
         }},
        {"redeemCoupon", false, [&](int& c) { return provider->redeemCoupon(route, user, "CODE", [&c](bool) { ++c; }); }},
        {"getAppPois", false, [&](int& c) { return provider->getAppPois(app, [&c](bool) { ++c; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        bool done = false;
        provider->startRoutine(finish(c.start(calls), done));
        // Starting a routine runs it up to its first wait, so an early answer is already counted
        // here. done must still be false even then, because an operation that answers early also
        // has to wait its frame.
        EXPECT_EQ(calls, c.answersWhenStarted ? 1 : 0);
        EXPECT_FALSE(done);
        running->step();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(done);
        // Two spare frames would bring out a late second answer.
        running->step(2);
        EXPECT_EQ(calls, 1);
    }
    // Empty callbacks are allowed.
    EXPECT_TRUE(run(provider->getApp(kBundle, {})));
    EXPECT_TRUE(run(provider->getDetailsForRoute(app, route, {}, false, {}, nullptr, {})));
}

// The start-up sequence of the app manager, answered from what an online start-up stored.
TEST_F(OfflineRouteProviderTest, StartUpRunsFromTheStoredCopies) {
    storeStartUp();
    storeStartUpFiles();
    QuonApp app = lookUp();
    EXPECT_EQ(app.id, 3);
    EXPECT_TRUE(batch([&](auto cb) { return provider->getAppImages(app, cb, {}); }));

    // kApp lists no "multi_language" feature, so the JSON passed in here supplies the terms. They
    // are filed under the current language, "Nederlands" with code "nl".
    EXPECT_TRUE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, R"({"hallo": "Hallo"})", cb, nullptr); }));
    ASSERT_EQ(app.themes.size(), 2u);
    EXPECT_EQ(app.info_text, "Welkom");  // other app keys of the reply are merged too
    const int nl = source.findLanguage("Nederlands");
    ASSERT_NE(nl, platform::LanguageSource::NOT_FOUND);
    EXPECT_EQ(source.languages()[nl].code, "nl");
    ASSERT_NE(source.findTerm("hallo"), nullptr);
    EXPECT_EQ(source.findTerm("hallo")->text(nl), "Hallo");

    EXPECT_TRUE(batch([&](auto cb) { return provider->getRoutes(app, cb, nullptr); }));
    ASSERT_EQ(app.themes[0].routes.size(), 3u);
    ASSERT_EQ(app.themes[1].routes.size(), 1u);
    const RouteDetails& free = app.themes[0].routes[0].route;
    EXPECT_FLOAT_EQ(free.north_bound, 52.0f);  // the theme's bounds and zoom limits
    EXPECT_FLOAT_EQ(free.west_bound, 5.0f);
    EXPECT_EQ(free.max_zoom, 17);
    EXPECT_EQ(free.min_zoom, 13);
    const RouteDetails& paid = app.themes[0].routes[1].route;
    EXPECT_FLOAT_EQ(paid.north_bound, 51.8f);  // its own bounds; zoom limits stay 0
    EXPECT_EQ(paid.max_zoom, 0);

    // Route 110 gets a starting point beforehand so that the checks below can tell clearing from
    // leaving alone. The stored "{}" has to remove point 77 and put its latitude back from 1 to 0.
    app.themes[1].routes[0].route.setStartingpoint(Startingpoint(77, 1.0f, 1.0f));
    EXPECT_TRUE(batch([&](auto cb) { return provider->getStartingPoints(app, cb); }));
    const auto& sp100 = app.themes[0].routes[0].route.startingpoint;
    EXPECT_EQ(sp100.id, 5);  // the holder's id
    EXPECT_FLOAT_EQ(sp100.latitude, 51.49f);
    EXPECT_EQ(app.themes[0].routes[1].route.startingpoint.id, 0);  // shared: only the first gets it
    const auto& sp102 = app.themes[0].routes[2].route.startingpoint;
    EXPECT_EQ(sp102.id, 2);  // its index in the theme, at its first POI
    EXPECT_FLOAT_EQ(sp102.latitude, 51.61f);
    EXPECT_FLOAT_EQ(sp102.longitude, 5.51f);
    EXPECT_EQ(sp102.derivedFromRoute, app.themes[0].routes[2].id);
    EXPECT_FALSE(app.themes[1].routes[0].route.hasStartingpoint);  // "{}": absent
    EXPECT_FLOAT_EQ(app.themes[1].routes[0].route.startingpoint.latitude, 0.0f);
    EXPECT_TRUE(app.themes[0].routes[2].routepois.empty());  // nothing else is loaded

    EXPECT_TRUE(batch([&](auto cb) { return provider->getRetailers(app, cb); }));
    ASSERT_EQ(app.retailers.size(), 2u);
    EXPECT_EQ(app.retailers[0].retailer.name, "Bakker");

    bool poisOk = false;
    EXPECT_TRUE(run(provider->getAppPois(app, [&](bool ok) { poisOk = ok; })));
    EXPECT_TRUE(poisOk);
    ASSERT_EQ(app.appPois.size(), 1u);
    EXPECT_EQ(app.appPois[0].image.url, "https://media.test/apppois/31.png");  // the holder's image

    EXPECT_TRUE(batch([&](auto cb) { return provider->getEvents(app, cb); }));
    ASSERT_EQ(app.events.size(), 1u);
    EXPECT_EQ(app.events[0].eventDetails.name, "Markt");

    // This passes because the route images 100 and 101 and the image of retailer 1 are on disk,
    // and because routes and retailers were loaded above.
    EXPECT_TRUE(batch([&](auto cb) { return provider->getImages(app, cb, {}); }));
}

// Stored copies are keyed by language: after a switch every look-up misses, and switching
// back finds them again.
TEST_F(OfflineRouteProviderTest, LanguageSwitchHidesTheStoredCopies) {
    storeStartUp("nl");
    storeStartUpFiles();
    QuonApp app = lookUp();
    ASSERT_TRUE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, "{}", cb, nullptr); }));
    ASSERT_TRUE(batch([&](auto cb) { return provider->getRoutes(app, cb, nullptr); }));

    platform::Localization::setLanguageAndCode("English", "en");
    // Starts as the opposite of the expected value, so a callback that never runs can't pass the
    // check. Other tests use the same trick.
    bool appOk = true;
    EXPECT_TRUE(run(provider->getApp(kBundle, [&](bool ok, std::shared_ptr<AppHolder> holder) {
        appOk = ok;
        EXPECT_EQ(holder, nullptr);
    })));
    EXPECT_FALSE(appOk);
    // Has the id the themes key needs but no themes, so an empty list afterwards shows that the
    // failed step added nothing.
    QuonApp fresh;
    fresh.id = 3;
    EXPECT_FALSE(batch([&](auto cb) { return provider->getThemesAndTranslations(fresh, source, "{}", cb, nullptr); }));
    EXPECT_TRUE(fresh.themes.empty());
    // app keeps the themes loaded in Dutch, so there are theme ids to build keys from. The failure
    // comes from the English keys, not from an empty app.
    EXPECT_FALSE(batch([&](auto cb) { return provider->getRoutes(app, cb, nullptr); }));
    EXPECT_FALSE(batch([&](auto cb) { return provider->getStartingPoints(app, cb); }));
    EXPECT_FALSE(batch([&](auto cb) { return provider->getRetailers(app, cb); }));
    EXPECT_FALSE(batch([&](auto cb) { return provider->getEvents(app, cb); }));
    bool poisOk = true;
    EXPECT_TRUE(run(provider->getAppPois(app, [&](bool ok) { poisOk = ok; })));
    EXPECT_FALSE(poisOk);

    platform::Localization::setLanguageAndCode("Nederlands", "nl");
    // The same app succeeds without storing anything again, so the misses in English didn't remove
    // the Dutch copies.
    EXPECT_TRUE(batch([&](auto cb) { return provider->getStartingPoints(app, cb); }));
}

// The user-id text of the themes and routes keys: the default user when accounts are
// disabled, else the user's id, else empty.
TEST_F(OfflineRouteProviderTest, ThemesAndRoutesKeysCarryTheUserIdText) {
    struct Case {
        const char* name;
        bool accountsDisabled;
        int userId;  // -1: no user
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{"no user", false, -1, ""},
                                           {"user 0", false, 0, ""},
                                           {"user 42", false, 42, "42"},
                                           {"disabled accounts", true, 42, "99"}}) {
        SCOPED_TRACE(c.name);
        // Without this, a copy stored by an earlier case could answer a wrongly built key. For
        // example, the empty user text of the first two cases would hide a missing 42 in the
        // third.
        engine::Preferences::current().deleteAll();
        store(url(ARP::API_GET_THEMES, 3, "nl", c.expected), R"({"themes": [{"id": 10}]})");
        store(url(ARP::API_ROUTES_FOR_THEME, 10, "nl", c.expected), R"({"routes": [{"id": 100}]})");
        QuonApp app;
        app.id = 3;
        app.default_user = 99;
        if (c.accountsDisabled) app.optional_features.push_back(OptionalFeature{0, "", "", "disabled_accounts"});
        User user;
        user.userid = c.userId;
        // A negative id becomes a null user, while 0 passes a real user whose id is 0. Both must
        // give the empty text. With accounts disabled, 99 wins even though user 42 is passed.
        User* u = c.userId >= 0 ? &user : nullptr;
        EXPECT_TRUE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, "{}", cb, u); }));
        EXPECT_TRUE(batch([&](auto cb) { return provider->getRoutes(app, cb, u); }));
        ASSERT_EQ(app.themes.size(), 1u);
        EXPECT_EQ(app.themes[0].routes.size(), 1u);
    }
}

// Several languages: each translation is read from the copy under its json_url; a missing
// one fails the step but the others still load.
TEST_F(OfflineRouteProviderTest, TranslationsLoadPerLanguageAndAMissingOneFails) {
    // An empty theme list is a valid reply, so the first failure below comes from the German
    // translation alone.
    store(url(ARP::API_GET_THEMES, 3, "nl", ""), R"({"themes": []})");
    // Translations are stored under the plain json_url, without the token or language that the
    // other keys carry.
    store("https://media.test/lang/en.json", R"({"hallo": "Hello"})");
    QuonApp app;
    app.id = 3;
    app.optional_features.push_back(OptionalFeature{0, "", "", "multi_language"});
    app.app_languages = {AppLanguage{}, AppLanguage{}};
    app.app_languages[0].name = "English";
    app.app_languages[0].locale = "en";
    app.app_languages[0].json_url = "https://media.test/lang/en.json";
    app.app_languages[1].name = "Deutsch";
    app.app_languages[1].locale = "de";
    app.app_languages[1].json_url = "https://media.test/lang/de.json";

    // The term "x" is in the JSON passed in, which must be ignored for an app with several
    // languages. The checks below expect neither the term nor "Nederlands" to appear.
    EXPECT_FALSE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, R"({"x": "y"})", cb, nullptr); }));
    const int en = source.findLanguage("English");
    ASSERT_NE(en, platform::LanguageSource::NOT_FOUND);
    EXPECT_EQ(source.languages()[en].code, "en");
    EXPECT_EQ(source.findTerm("hallo")->text(en), "Hello");
    EXPECT_EQ(source.findLanguage("Nederlands"), platform::LanguageSource::NOT_FOUND);  // no built-in one
    EXPECT_EQ(source.findTerm("x"), nullptr);

    store("https://media.test/lang/de.json", R"({"hallo": "Hallo"})");
    EXPECT_TRUE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, "{}", cb, nullptr); }));
    EXPECT_EQ(source.languages().size(), 2u);  // English is found again, not added twice
}

// Missing or unreadable copies fail their step without stopping the rest of it.
TEST_F(OfflineRouteProviderTest, MissingOrUnreadableCopiesFailTheirStep) {
    storeStartUp();
    QuonApp app = lookUp();
    ASSERT_TRUE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, "{}", cb, nullptr); }));

    // Removes the routes of the first theme, so the check on theme 11 shows that the loop goes on
    // after a miss.
    engine::Preferences::current().deleteKey(url(ARP::API_ROUTES_FOR_THEME, 10, "nl", ""));
    EXPECT_FALSE(batch([&](auto cb) { return provider->getRoutes(app, cb, nullptr); }));
    EXPECT_TRUE(app.themes[0].routes.empty());
    EXPECT_EQ(app.themes[1].routes.size(), 1u);  // the next theme still loads

    // Two kinds of bad copy follow: text that doesn't parse, and for the app a valid JSON array
    // where an object is expected. Both must end as a plain failure.
    store(url(ARP::API_GET_THEMES, 3, "nl", ""), "{not json");
    EXPECT_FALSE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, "{}", cb, nullptr); }));
    store(url(ARP::API_GET_APP, kBundle, "nl"), "[1, 2]");
    bool appOk = true;
    EXPECT_TRUE(run(provider->getApp(kBundle, [&](bool ok, auto) { appOk = ok; })));
    EXPECT_FALSE(appOk);

    // A route without a starting point of its own and without a stored POI reply.
    engine::Preferences::current().deleteKey(url(ARP::API_POIS_FOR_ROUTE, 102, "nl"));
    // An app built by hand with just a route id, which is all the POI key needs besides the
    // language. The route names no starting point, so its first POI is consulted.
    QuonApp one;
    one.themes.resize(1);
    one.themes[0].routes.resize(1);
    one.themes[0].routes[0].id = 102;
    EXPECT_FALSE(batch([&](auto cb) { return provider->getStartingPoints(one, cb); }));
    // A stored POI reply without POIs was no starting point online either: no failure.
    store(url(ARP::API_POIS_FOR_ROUTE, 102, "nl"), R"({"routepois": []})");
    EXPECT_TRUE(batch([&](auto cb) { return provider->getStartingPoints(one, cb); }));
    EXPECT_EQ(one.themes[0].routes[0].route.startingpoint.id, 0);
}

// The file checks of the images steps.
TEST_F(OfflineRouteProviderTest, ImageStepsCheckTheLocalFiles) {
    storeStartUp();
    QuonApp app = lookUp();
    EXPECT_FALSE(batch([&](auto cb) { return provider->getAppImages(app, cb, {}); }));
    present("https://media.test/app/marker.png");
    EXPECT_FALSE(batch([&](auto cb) { return provider->getAppImages(app, cb, {}); }));  // the tutorial image
    present("https://media.test/app/tutorial.png");
    EXPECT_TRUE(batch([&](auto cb) { return provider->getAppImages(app, cb, {}); }));

    ASSERT_TRUE(batch([&](auto cb) { return provider->getThemesAndTranslations(app, source, "{}", cb, nullptr); }));
    ASSERT_TRUE(batch([&](auto cb) { return provider->getRoutes(app, cb, nullptr); }));
    // The images step can only check what is already in the app. Without this load it wouldn't
    // wait for the retailer's file.
    ASSERT_TRUE(batch([&](auto cb) { return provider->getRetailers(app, cb); }));
    struct Case {
        const char* file;
        bool resultAfter;
    };
    // Each file in turn: the result turns true only once the last one is there.
    for (const Case& c : std::vector<Case>{{"https://media.test/images/100.png", false},
                                           {"https://media.test/images/101.png", false},
                                           {"https://media.test/retailers/1.png", true}}) {
        SCOPED_TRACE(c.file);
        // Checked before and after each file is added, which shows that every one of the three is
        // needed. With 100.png in place the step still fails for 101.png, and then for the
        // retailer's image.
        EXPECT_FALSE(batch([&](auto cb) { return provider->getImages(app, cb, {}); }));
        present(c.file);
        EXPECT_EQ(batch([&](auto cb) { return provider->getImages(app, cb, {}); }), c.resultAfter);
    }

    // Events need their images as well.
    EXPECT_FALSE(batch([&](auto cb) { return provider->getEvents(app, cb); }));
    // The missing image fails the step, but the event itself has been read into the app.
    EXPECT_EQ(app.events.size(), 1u);
    present("https://media.test/events/1.png");
    EXPECT_TRUE(batch([&](auto cb) { return provider->getEvents(app, cb); }));
}

// The route details decision: the route's cached state and its price.
TEST_F(OfflineRouteProviderTest, DetailsReportCachedStateAndAcquisition) {
    store(url(ARP::API_POIS_FOR_ROUTE, 100, "nl"), kPois100);
    store(url(ARP::API_NAVS_FOR_ROUTE, 100, "nl"), kNavs);
    User owner;
    owner.userid = 42;
    // Ownership is recorded as a route in the user's list, so owner has route 100 and other has
    // none.
    owner.routes.resize(1);
    owner.routes[0].id = 100;
    User other;
    other.userid = 43;
    struct Case {
        const char* price;
        bool downloaded;
        User* user;
        bool ok, needsAquisition;
    };
    // "0" and "-1" count as free. "2.50" needs acquisition unless the user owns the route, but a
    // route that isn't downloaded reports false for both values, whatever its price. A price that
    // isn't a number, such as "" or "gratis", gives ok false with acquisition needed, even for the
    // owner.
    const std::vector<Case> cases = {
        {"0", true, nullptr, true, false},        {"0", false, nullptr, false, false},
        {"-1", true, &other, true, false},        {"2.50", true, nullptr, true, true},
        {"2.50", true, &other, true, true},       {"2.50", true, &owner, true, false},
        {"2.50", false, &owner, false, false},    {"", true, &owner, false, true},
        {"gratis", true, nullptr, false, true},
    };
    QuonApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("price \"") + c.price + "\" downloaded " + (c.downloaded ? "yes" : "no"));
        const auto local = RecordFiles::localFile("https://media.test/images/1001.png");
        if (c.downloaded) {
            present("https://media.test/images/1001.png");
        } else {
            // The cases share one device directory, so an image left by an earlier case has to be
            // removed.
            engine::FileSystem::removeFile(local);
        }
        // A new route in each case starts without POIs, so the one found afterwards must have come
        // from the stored reply.
        RouteObject route;
        route.id = 100;
        route.route.price = c.price;
        int calls = 0;
        // Each value starts as the opposite of what is expected, so a result that isn't passed on
        // shows up as a failure.
        bool ok = !c.ok, aborted = true, needs = !c.needsAquisition;
        EXPECT_TRUE(run(provider->getDetailsForRoute(
            app, route,
            [&](bool o, bool a, bool n) {
                ++calls;
                ok = o;
                aborted = a;
                needs = n;
            },
            false, {}, c.user, {})));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ok, c.ok);
        EXPECT_FALSE(aborted);
        EXPECT_EQ(needs, c.needsAquisition);
        if (c.ok) {
            EXPECT_EQ(route.routepois.size(), 1u);  // rebuilt from the stored copies
            EXPECT_TRUE(OfflineRouteProvider::IsCached(route));
        }
    }
}

// Users: the stored routes-for-user reply, acquisition of owned routes only, no coupons.
TEST_F(OfflineRouteProviderTest, UserOperationsNeedNoServer) {
    User u;
    u.userid = 42;
    u.routes.resize(1);
    // Route 5 isn't in the stored reply. It must survive the failed look-up and then give way to
    // 101 and 7: two routes instead of three shows that the list is replaced, not extended.
    u.routes[0].id = 5;
    EXPECT_FALSE(batch([&](auto cb) { return provider->getRoutesForUser(u, cb); }));
    ASSERT_EQ(u.routes.size(), 1u);  // untouched
    store(url(ARP::API_ROUTES_FOR_USER, 42, "nl"), kUserRoutes);
    EXPECT_TRUE(batch([&](auto cb) { return provider->getRoutesForUser(u, cb); }));
    ASSERT_EQ(u.routes.size(), 2u);
    EXPECT_EQ(u.routes[0].id, 101);

    QuonApp app;
    // The user owns 101 through the stored reply but not 102. The list stays at two routes in both
    // cases, so offline acquisition confirms ownership and doesn't grant it.
    for (int id : {101, 102}) {
        RouteObject route;
        route.id = id;
        bool owned = id != 101;
        EXPECT_TRUE(run(provider->aquireRouteForUser(app, u, route, [&](bool o) { owned = o; })));
        EXPECT_EQ(owned, id == 101);
        EXPECT_EQ(u.routes.size(), 2u);
    }

    RouteObject route;
    route.id = 102;
    bool redeemed = true;
    int calls = 0;
    EXPECT_TRUE(run(provider->redeemCoupon(route, u, "KORTING", [&](bool ok) {
        ++calls;
        redeemed = ok;
    })));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(redeemed);
}

}  // namespace
