/*
 * Runs the app's start-up through the online provider against a local sample server, then again
 * from the same device folder through the offline provider, and compares the records. The offline
 * side fills fresh records from what the online side stored, so the online run has to come first
 * in each test. Some tests go back online in between, to fetch a route's media or acquire a paid
 * route, and check that the offline answer follows. The last one restarts the engine and leaves
 * the whole start-up to the app manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/route/records/AppHolder.h"
#include "app/route/providers/OfflineRouteProvider.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/User.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/LanguageSourceComponent.h"
#include "networkingtoolkit/CachingFacade.h"
#include "tests/app/route/OnlineProviderFixture.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

// Used both as the lookup key in startUp and as the application identifier after a restart, so it
// has to name an app the sample server knows.
constexpr const char* kBundle = "com.havenstad.citywalks";
constexpr int kFreeRoute = 2001;  // no starting point of its own, no AR
constexpr int kPaidRoute = 1003;  // "2.50", a 3D model at its first POI
constexpr int kLaterRoute = 2002;  // free; first opened after the online start-up

// The Havenstad app from the sample server, fetched online and then read back by the
// offline provider from what the online run stored, in a fresh set of records.
class OfflineAfterOnlineTest : public OnlineProviderFixture {
protected:
    using Results = std::vector<std::pair<bool, bool>>;

    void SetUp() override {
        auto options = sampleserver::ServerOptions::bundledSample();
        // Server and provider share the fixture's token, so the two sides agree on it. The empty
        // log function below keeps request lines out of the test output.
        options.accessToken = TOKEN;
        options.log = [](const std::string&) {};
        server = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        // A failed assertion in SetUp makes the framework skip the test body, so no test runs
        // without its server.
        ASSERT_TRUE(server->start(0, &error)) << error;
        OnlineProviderFixture::SetUp();
        // Port 0 leaves the choice of port to the system, so the address is known only after the
        // start. The provider itself comes from the base SetUp, which therefore has to run before
        // this line.
        useBaseUrl(server->routeBaseUrl());
        // Sits on the same object as the online provider, and so in the same engine and on the
        // same device folder. That is how it finds the stored copies.
        offline = provider->gameObject()->addComponent<OfflineRouteProvider>();
        auto* facade = engine->createGameObject("Facades")
                           ->addComponent<RerivavOveda::NetworkingToolkit::Facades::CachingFacade>();
        provider->m_CachingFacade = facade;
        // The facade loads its manifest in the background. Waiting here keeps the tests from using
        // the provider before that is done.
        ASSERT_TRUE(engine->runUntil([&] { return facade->IsSlipstreamManifestLoadDone(); }, 10.0));
    }
    // The base class is torn down while the server is still up. The last test has already stopped
    // the server by then, so stopping must bear being repeated.
    void TearDown() override {
        OnlineProviderFixture::TearDown();
        server->stop();
    }

    // The start-up steps of the app manager through one provider, in its order, each step's
    // (ok, aborted): app lookup, app images, themes and translations, routes, starting
    // points, app POIs, retailers, events, images.
    QuonApp startUp(IRouteProvider& p, platform::LanguageSource& source, Results& results) {
        // Nine steps give nine results. They share this one app: the lookup fills it, and the
        // later steps add to it, with themes before routes because the routes are kept inside
        // their themes. The lookup and the app POIs report no abort, so false is noted for them.
        QuonApp app;
        auto record = [&](bool ok, bool aborted) { results.emplace_back(ok, aborted); };
        EXPECT_TRUE(run(p.getApp(kBundle, [&](bool ok, std::shared_ptr<AppHolder> holder) {
            // Noted before the null check, so a failed lookup still counts as a step. The app then
            // stays empty and the remaining steps run on it.
            record(ok, false);
            if (!holder) return;
            app = holder->app;
            // Features, languages and tutorials stand beside the app in the response. They are
            // copied in because the later steps receive the app alone.
            app.optional_features = holder->optional_features;
            app.app_languages = holder->app_languages;
            app.tutorials = holder->tutorials;
        })));
        EXPECT_TRUE(run(p.getAppImages(app, record, {})));
        // Both runs pass the same built-in text, so it cannot cause a difference when their term
        // counts are compared.
        EXPECT_TRUE(run(p.getThemesAndTranslations(app, source, R"({"builtin": "ingebouwd"})", record, nullptr)));
        EXPECT_TRUE(run(p.getRoutes(app, record, nullptr)));
        EXPECT_TRUE(run(p.getStartingPoints(app, record)));
        EXPECT_TRUE(run(p.getAppPois(app, [&](bool ok) { record(ok, false); })));
        EXPECT_TRUE(run(p.getRetailers(app, record)));
        EXPECT_TRUE(run(p.getEvents(app, record)));
        EXPECT_TRUE(run(p.getImages(app, record, {})));
        return app;
    }

    // Gives a pointer into the app's own lists, or null for an unknown id. It is valid while that
    // app lives and its theme and route lists are not rebuilt.
    static RouteObject* route(QuonApp& app, int id) {
        for (auto& theme : app.themes) {
            for (auto& r : theme.routes) {
                if (r.id == id) return &r;
            }
        }
        return nullptr;
    }

    // A route's details; unless metaOnly, with its media (the byte count answered with yes).
    std::tuple<bool, bool, bool> details(IRouteProvider& p, QuonApp& app, RouteObject& r, User* u,
                                         bool metaOnly = true) {
        // The three values are ok, aborted, and whether the route still has to be acquired. They
        // start as a combination that no test expects, so a callback that never runs shows up as a
        // mismatch.
        std::tuple<bool, bool, bool> result{false, true, false};
        EXPECT_TRUE(run(p.getDetailsForRoute(
            app, r, [&](bool ok, bool aborted, bool needs) { result = {ok, aborted, needs}; }, metaOnly, {}, u,
            [](std::int64_t, std::function<void(bool)> proceed) { proceed(true); })));
        return result;
    }

    User demoUser() {
        User u;
        auto account = server->accounts().findByEmail("demo@havenstad.example");
        // ASSERT_TRUE can't be used in a function that returns a value, so a missing account is
        // reported here and the id is left unset.
        EXPECT_TRUE(account);
        if (account) u.userid = account->id;
        return u;
    }

    std::unique_ptr<sampleserver::SampleServer> server;
    OfflineRouteProvider* offline = nullptr;
};

TEST_F(OfflineAfterOnlineTest, AnOfflineStartUpReadsWhatTheOnlineOneStored) {
    platform::LanguageSource onlineSource;
    Results onlineResults;
    QuonApp online = startUp(*provider, onlineSource, onlineResults);
    // Nine copies of (ok, not aborted), one for each step of startUp. This has to hold before the
    // offline run can be expected to find anything.
    ASSERT_EQ(onlineResults, Results(9, {true, false}));
    ASSERT_EQ(online.id, 12);
    RouteObject* onlineFree = route(online, kFreeRoute);
    RouteObject* onlinePaid = route(online, kPaidRoute);
    ASSERT_TRUE(onlineFree && onlinePaid);
    // Details without media: this stores the description of both routes but not the files for
    // walking them. Without a user the paid route still has to be acquired, the free one does not.
    EXPECT_EQ(details(*provider, online, *onlinePaid, nullptr), std::make_tuple(true, false, true));
    EXPECT_EQ(details(*provider, online, *onlineFree, nullptr), std::make_tuple(true, false, false));

    // Offline, from nothing but the stored copies.
    platform::LanguageSource source;
    Results results;
    QuonApp app = startUp(*offline, source, results);
    EXPECT_EQ(results, Results(9, {true, false}));

    // The same records.
    ASSERT_EQ(app.themes.size(), online.themes.size());
    // Themes and routes are paired by index, so a different order fails as well as a different
    // record.
    for (std::size_t t = 0; t < app.themes.size(); ++t) {
        SCOPED_TRACE("theme " + std::to_string(app.themes[t].id));
        ASSERT_EQ(app.themes[t].routes.size(), online.themes[t].routes.size());
        for (std::size_t i = 0; i < app.themes[t].routes.size(); ++i) {
            const RouteDetails& mine = app.themes[t].routes[i].route;
            const RouteDetails& theirs = online.themes[t].routes[i].route;
            SCOPED_TRACE("route " + std::to_string(app.themes[t].routes[i].id));
            EXPECT_EQ(app.themes[t].routes[i].id, online.themes[t].routes[i].id);
            EXPECT_EQ(mine.name, theirs.name);
            EXPECT_EQ(mine.north_bound, theirs.north_bound);
            EXPECT_EQ(mine.max_zoom, theirs.max_zoom);
            EXPECT_EQ(mine.startingpoint.id, theirs.startingpoint.id);
            // Asks for identical values, not close ones: the stored copy may not lose any
            // precision.
            EXPECT_EQ(mine.startingpoint.latitude, theirs.startingpoint.latitude);
            EXPECT_EQ(mine.startingpoint.longitude, theirs.startingpoint.longitude);
        }
    }
    RouteObject* free = route(app, kFreeRoute);
    RouteObject* paid = route(app, kPaidRoute);
    ASSERT_TRUE(free && paid);
    EXPECT_NE(free->route.startingpoint.latitude, 0.0f);  // derived from its first POI
    ASSERT_EQ(app.retailers.size(), online.retailers.size());
    ASSERT_EQ(app.appPois.size(), online.appPois.size());
    EXPECT_EQ(app.appPois[0].image.url, online.appPois[0].image.url);
    ASSERT_EQ(app.events.size(), online.events.size());
    EXPECT_EQ(app.events[0].eventDetails.name, online.events[0].eventDetails.name);
    ASSERT_EQ(source.languages().size(), onlineSource.languages().size());
    EXPECT_EQ(source.termCount(), onlineSource.termCount());
    const int en = source.findLanguage("English");
    ASSERT_NE(en, platform::LanguageSource::NOT_FOUND);
    // Looked up separately, because the same language need not have the same index in both
    // sources.
    const int onlineEn = onlineSource.findLanguage("English");
    for (const char* term : {"error_no_network_connection", "treasure_found"}) {
        const auto* data = onlineSource.findTerm(term);
        ASSERT_NE(data, nullptr) << term;
        ASSERT_NE(source.findTerm(term), nullptr) << term;
        EXPECT_EQ(source.findTerm(term)->text(en), data->text(onlineEn)) << term;
        // Two empty texts would also be equal, so the comparison above proves something only with
        // this check.
        EXPECT_FALSE(data->text(onlineEn).empty()) << term;
    }

    // Route details: usable offline only once the online route download has brought the
    // walk's media.
    EXPECT_EQ(details(*offline, app, *free, nullptr), std::make_tuple(false, false, false));
    // A refusal for lack of media is not an abort, and the third value still tells the paid route
    // from the free one.
    EXPECT_EQ(details(*offline, app, *paid, nullptr), std::make_tuple(false, false, true));
    // Passing false for metaOnly also fetches the media. Nothing else happens between the two
    // pairs of offline answers, so ok goes from false to true while the other two values stay as
    // they were.
    ASSERT_EQ(details(*provider, online, *onlineFree, nullptr, false), std::make_tuple(true, false, false));
    ASSERT_EQ(details(*provider, online, *onlinePaid, nullptr, false), std::make_tuple(true, false, true));
    EXPECT_EQ(details(*offline, app, *free, nullptr), std::make_tuple(true, false, false));
    EXPECT_EQ(details(*offline, app, *paid, nullptr), std::make_tuple(true, false, true));
    EXPECT_EQ(free->routepois.size(), onlineFree->routepois.size());
    EXPECT_EQ(paid->navigation_points.size(), onlinePaid->navigation_points.size());
    EXPECT_EQ(paid->route.routeCoordinates.size(), onlinePaid->route.routeCoordinates.size());

    // The language switch: the stored copies are Dutch, so English finds none of them.
    platform::Localization::setLanguageAndCode("English", "en");
    platform::LanguageSource englishSource;
    Results english;
    startUp(*offline, englishSource, english);
    // The lookup is the first step and fails. The results after it are not compared, though
    // startUp still expects each of those steps to finish.
    EXPECT_EQ(english.front(), std::make_pair(false, false));
    // This app was read in Dutch and its media is still on the device, yet its details are looked
    // up under the current language and not found.
    EXPECT_EQ(details(*offline, app, *free, nullptr), std::make_tuple(false, false, false));
}

// A paid route: the stored user's routes tell whether it must still be acquired, and
// acquiring offline succeeds only once the online acquisition has been stored.
TEST_F(OfflineAfterOnlineTest, APaidRouteFollowsTheStoredUsersRoutes) {
    platform::LanguageSource source;
    Results results;
    QuonApp online = startUp(*provider, source, results);
    RouteObject* onlinePaid = route(online, kPaidRoute);
    ASSERT_TRUE(onlinePaid);
    // Fetches the media as well, so that the offline answers below are ok throughout and just the
    // need to acquire can change.
    ASSERT_EQ(details(*provider, online, *onlinePaid, nullptr, false), std::make_tuple(true, false, true));
    User onlineUser = demoUser();
    // Empty means that the callback has not run. It is reset before a reuse where the old answer
    // would already match the expected one.
    std::optional<bool> ok;
    // Besides filling the user, this leaves the user's routes on the device, where the offline
    // provider reads them.
    ASSERT_TRUE(run(provider->getRoutesForUser(onlineUser, [&](bool o, bool) { ok = o; })));
    ASSERT_EQ(ok, true);
    ASSERT_FALSE(onlineUser.hasRoute(*onlinePaid));

    // The source and the results are used a second time, which does no harm because this test
    // looks at neither.
    QuonApp app = startUp(*offline, source, results);
    RouteObject* paid = route(app, kPaidRoute);
    ASSERT_TRUE(paid);
    User u = demoUser();
    ok.reset();
    ASSERT_TRUE(run(offline->getRoutesForUser(u, [&](bool o, bool) { ok = o; })));
    EXPECT_EQ(ok, true);
    EXPECT_EQ(details(*offline, app, *paid, &u), std::make_tuple(true, false, true));
    std::optional<bool> owned;
    ASSERT_TRUE(run(offline->aquireRouteForUser(app, u, *paid, [&](bool o) { owned = o; })));
    EXPECT_EQ(owned, false);  // nothing is requested offline

    // The answer held from the offline attempt is false and true is expected here, so no reset is
    // needed to notice a callback that stays away.
    ASSERT_TRUE(run(provider->aquireRouteForUser(online, onlineUser, *onlinePaid, [&](bool o) { owned = o; })));
    ASSERT_EQ(owned, true);
    // Read again because this user still carries the routes from before the acquisition. With the
    // paid route in the list, the third value below goes from true to false.
    ASSERT_TRUE(run(offline->getRoutesForUser(u, {})));
    EXPECT_TRUE(u.hasRoute(*paid));
    EXPECT_EQ(details(*offline, app, *paid, &u), std::make_tuple(true, false, false));
    owned.reset();
    ASSERT_TRUE(run(offline->aquireRouteForUser(app, u, *paid, [&](bool o) { owned = o; })));
    EXPECT_EQ(owned, true);
}

// The whole offline start-up of the app manager, on the device the online run left behind:
// it completes from the stored copies (app POIs, events and the route without a starting
// point of its own included) and fills the container as the online run had it.
TEST_F(OfflineAfterOnlineTest, TheAppManagerStartsUpOfflineFromTheStoredCopies) {
    platform::LanguageSource onlineSource;
    Results onlineResults;
    QuonApp online = startUp(*provider, onlineSource, onlineResults);
    ASSERT_EQ(onlineResults, Results(9, {true, false}));
    // A route downloaded after the start-up: its header image was not among the start-up's.
    RouteObject* later = route(online, kLaterRoute);
    ASSERT_TRUE(later);
    ASSERT_EQ(details(*provider, online, *later, nullptr, false), std::make_tuple(true, false, false));

    // The app is started again: without a network, and on Wi-Fi with the route server down.
    const struct {
        const char* name;
        engine::NetworkReachability reachability;
    } ways[] = {{"no network", engine::NetworkReachability::NotReachable},
                {"route server down", engine::NetworkReachability::ViaLocalAreaNetwork}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The server is still running in the first round, where the reachability alone keeps the
        // app offline. The second round stops it and then reports a working Wi-Fi, so the order of
        // the two rounds matters.
        if (way.reachability != engine::NetworkReachability::NotReachable) server->stop();
        // The old engine is gone before a new one opens the same folder, and the language is reset
        // too, so the restart has to rely on files. The provider pointers belonged to the old
        // engine and this test does not use them after this point.
        engine.reset();
        platform::Localization::reset();
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useFixedClock();
        // These values are held by the engine's application, so the new engine has to be given
        // them again before the scene is loaded.
        engine->application().setPlatform(engine::RuntimePlatform::Editor);
        engine->application().setIdentifier(kBundle);
        engine->application().setInternetReachability(way.reachability);
        ApiManagement::QuonManager::mode = ApiManagement::CompatMode::ARFoundation;
        // Held by the test, so its content can be read after the start-up. Each round makes a new
        // one, or the first round's data could satisfy the second round's checks.
        auto container = std::make_shared<QuonContainer>("QuonContainer");
        int loaded = 0;
        // Registering only stores the recipe; the objects are made when the scene is loaded. The
        // references it captures therefore have to stay alive while the scene is stepped.
        engine->scenes().registerBuilder("SplashScene", [&](engine::Scene&) {
            auto* control = engine->createGameObject("GameControl");
            auto* data = engine->createGameObject("LanguageData", &control->transform());
            data->addComponent<platform::LanguageSourceComponent>();
            auto* downloads = control->addComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
            auto* onlineProvider = control->addComponent<OnlineRouteProvider>();
            onlineProvider->m_DownloadManager = downloads;
            // The factory receives both providers, so the test does not choose between them: the
            // app has to end up with the stored copies by itself.
            auto* factory = control->addComponent<RouteProviderFactory>();
            factory->_onlineRouteProvider = onlineProvider;
            factory->_offlineRouteProvider = control->addComponent<OfflineRouteProvider>();
            auto* appManager = control->addComponent<ApiManagement::QuonManager>();
            appManager->container = container;
            appManager->LoadedEvent = std::make_shared<Generics::Events::GameEvent>("LoadedEvent");
            appManager->data = data;
            auto* listener = engine->createGameObject("Listener", &control->transform())
                                 ->addComponent<Generics::Events::GameEventListener>();
            // Counting this event is how the test learns that the start-up is complete.
            listener->Event = appManager->LoadedEvent;
            listener->Response.addListener([&loaded] { ++loaded; });
        });
        engine->scenes().loadRoot("SplashScene");
        // With the fixed clock, engine time does not wait for real time. Without the pause the
        // limit of 6000 could be used up before a real connection attempt has been refused.
        ASSERT_TRUE(engine->stepUntil([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(100));  // the probe's refusal is real I/O
            return loaded > 0;
        }, 6000));

        ASSERT_TRUE(container->serverApp);
        EXPECT_EQ(container->serverApp->id, 12);
        // The container gives its routes as one flat list while the online app keeps them by
        // theme, so the expected number is the sum over the themes.
        std::size_t routes = 0;
        for (const Theme& theme : online.themes) routes += theme.routes.size();
        EXPECT_EQ(container->getAllRoutes().size(), routes);
        EXPECT_EQ(container->getAppPois().size(), online.appPois.size());
        EXPECT_EQ(container->GetEvents().size(), online.events.size());
        EXPECT_EQ(container->getRetailers().size(), online.retailers.size());
        RouteObject* free = route(*container->serverApp, kFreeRoute);
        ASSERT_TRUE(free);
        // This route has no starting point of its own, so equal values show that the manager's run
        // derived it from the first POI as well.
        EXPECT_EQ(free->route.startingpoint.latitude, route(online, kFreeRoute)->route.startingpoint.latitude);
        // The downloaded route can be walked.
        RouteObject* walk = route(*container->serverApp, kLaterRoute);
        ASSERT_TRUE(walk);
        // The start-up did not fetch this route's header image, so the answer depends on the route
        // download having stored it.
        EXPECT_TRUE(walk->isCached());
        EXPECT_FALSE(walk->routepois.empty());
    }
}

}  // namespace
