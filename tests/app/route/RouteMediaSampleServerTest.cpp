/*
 * Runs the provider's downloads against a sample server and judges them by three things: the
 * answers passed to the callbacks, the files left on the device and the bucket requests the server
 * logged. A test first loads the app with its themes and routes, since the later calls fill in and
 * read that same app object. Taking the request counts also resets them, so each check covers only
 * what was asked for since the previous one. A second fixture repeats this with a bucket that
 * lacks three images, to show where a lost file is tolerated and where it fails the download.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/route/records/AppHolder.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteObject.h"
#include "app/state/QuonContainer.h"
#include "engine/core/FileSystem.h"
#include "engine/packages/PackageCache.h"
#include "networkingtoolkit/CachingFacade.h"
#include "platform/l10n/LanguageSource.h"
#include "tests/app/route/RouteLookup.h"
#include "tests/app/route/SampleServerProviderFixture.h"
#include "tests/support/TempDir.h"

using RerivavOveda::NetworkingToolkit::Facades::CachingFacade;

namespace {

// Packages lie outside the media folder, so a check that nothing was downloaded has to add up both
// prefixes.
constexpr const char* MEDIA = "/bucket/havenstad-citywalks/media/";
constexpr const char* PACKAGES = "/bucket/havenstad-citywalks/builds/3/Android/";

// The online provider's media downloads against the sample route server and its Havenstad
// app, counted by the server's own request log.
class RouteMediaSampleServerTest : public SampleServerProviderFixture {
protected:
    void SetUp() override {
        SampleServerProviderFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would go on with an engine that may not exist.
        if (HasFatalFailure()) return;
        facade = engine->createGameObject("Facades")->addComponent<CachingFacade>();
        provider->m_CachingFacade = facade;
        // The tests start only once the facade has its manifest, so no download runs into a
        // half-ready cache.
        ASSERT_TRUE(engine->runUntil([&] { return facade->IsSlipstreamManifestLoadDone(); }, 10.0));
    }
    // Counts only GET lines for bucket files; API calls and other methods are ignored. The path
    // runs from the fifth character to the next space: "GET /bucket/a.png 200" counts for
    // "/bucket/a.png". The lock is needed because the server can report a line while the test
    // reads the counts.
    void serverLog(const std::string& line) override {
        std::lock_guard lock(logMutex);
        if (line.rfind("GET /bucket/", 0) == 0) ++gets[line.substr(4, line.find(' ', 4) - 4)];
    }

    // Bucket GETs by path since the last call.
    std::map<std::string, int> takeGets() {
        // Reading and emptying happen under one lock, so a request logged in between can't get
        // lost.
        std::lock_guard lock(logMutex);
        return std::exchange(gets, {});
    }
    // Adds up requests, not paths: one file fetched twice counts as 2.
    static int under(const std::map<std::string, int>& counts, const std::string& prefix) {
        int n = 0;
        for (const auto& [path, count] : counts) n += path.rfind(prefix, 0) == 0 ? count : 0;
        return n;
    }

    // The app after its lookup, themes and routes.
    QuonApp loadRoutes() {
        // An id of 0 means the lookup gave no app. The app then goes back without routes, and the
        // tests stop at their own null check of the route.
        QuonApp app = loadApp();
        if (app.id == 0) return app;
        platform::LanguageSource source;
        EXPECT_TRUE(run(provider->getThemesAndTranslations(app, source, "{}", {}, nullptr)));
        EXPECT_TRUE(run(provider->getRoutes(app, {}, nullptr)));
        return app;
    }

    // A route download as the route screen starts it: the byte count is answered with yes.
    std::optional<std::tuple<bool, bool, bool>> download(QuonApp& app, RouteObject& r, bool metaOnly) {
        // Stays empty when the provider never calls back, which is unequal to every expected
        // tuple, so a missing answer fails the test as a wrong one does.
        std::optional<std::tuple<bool, bool, bool>> result;
        EXPECT_TRUE(run(provider->getDetailsForRoute(
            app, r, [&](bool ok, bool aborted, bool needs) { result = {ok, aborted, needs}; }, metaOnly,
            [&](int p) { percentages.push_back(p); }, nullptr,
            [&](std::int64_t total, std::function<void(bool)> proceed) {
                // The total is recorded before the answer, so the tests can tell a question about
                // 0 bytes from no question at all.
                askedBytes.push_back(total);
                proceed(true);
            })));
        return result;
    }

    CachingFacade* facade = nullptr;
    // Guards gets. The two vectors below it are filled by the callbacks of download.
    std::mutex logMutex;
    std::map<std::string, int> gets;
    // Grows with each download; a test that wants the question of one download alone has to clear
    // it first.
    std::vector<std::int64_t> askedBytes;
    std::vector<int> percentages;
};

TEST_F(RouteMediaSampleServerTest, ARouteDownloadFetchesSharedImagesAndPackagesOnce) {
    QuonApp app = loadRoutes();
    RouteObject* hunt = routeById(app, 1002);
    ASSERT_NE(hunt, nullptr);
    // Drops the requests made while loading, which would otherwise show up in the first check.
    takeGets();

    // Details only: no media at all, and the route is not on the device.
    EXPECT_EQ(download(app, *hunt, true), std::make_tuple(true, false, false));
    // Only media is checked here, because the details themselves bring the route line from the
    // bucket.
    EXPECT_EQ(under(takeGets(), MEDIA), 0);
    EXPECT_TRUE(askedBytes.empty());
    EXPECT_FALSE(hunt->isCached());

    // The hunt's three POIs share one image and its treasure images; two share a package.
    EXPECT_EQ(download(app, *hunt, false), std::make_tuple(true, false, false));
    const auto fetched = takeGets();
    const std::string images = std::string(MEDIA) + "images/";
    // Comparing whole maps pins both sides: a file fetched twice fails, and so does one that is
    // missing or not expected. The lighthouse image, used by three POIs, must have the count 1.
    EXPECT_EQ(fetched, (std::map<std::string, int>{
                           {std::string(MEDIA) + "audio/harbour-bells.wav", 1},
                           {images + "compass-arrow.png", 1},
                           {images + "compass-background.png", 1},
                           {images + "compass-overlay.png", 1},
                           {images + "compass-screen.png", 1},
                           {images + "poi-lighthouse.png", 1},
                           {images + "treasure-found.png", 1},
                           {images + "treasure-hidden.png", 1},
                           {images + "tutorial-route-treasure.png", 1},
                           {std::string(MEDIA) + "textures/selfie-frame.png", 1},
                           {std::string(PACKAGES) + "poi-treasure-chest", 1},
                           // not media: the route line, fetched again with the details
                           {"/bucket/havenstad-citywalks/routes/route-1002.js", 1},
                       }));
    ASSERT_EQ(askedBytes.size(), 1u);
    EXPECT_GT(askedBytes[0], 0);
    ASSERT_FALSE(percentages.empty());
    EXPECT_EQ(percentages.back(), 100);
    EXPECT_TRUE(hunt->isCached());

    // Downloaded again by the user: everything is kept, nothing to count or fetch.
    askedBytes.clear();
    // The size question is still asked when nothing is missing, with a total of 0, so the list
    // holds exactly one zero. Of the requests only media and packages must be none; the route line
    // may come again.
    EXPECT_EQ(download(app, *hunt, false), std::make_tuple(true, false, false));
    EXPECT_EQ(askedBytes, std::vector<std::int64_t>{0});
    const auto again = takeGets();
    EXPECT_EQ(under(again, MEDIA) + under(again, PACKAGES), 0);
    EXPECT_TRUE(hunt->isCached());
}

TEST_F(RouteMediaSampleServerTest, AStartUpWithEveryFilePresentRunsNoBatch) {
    QuonApp app = loadRoutes();
    // These three lists come first because the image calls below also fetch the pictures of their
    // entries, such as the café's and the parking's.
    ASSERT_TRUE(run(provider->getStartingPoints(app, {})));
    ASSERT_TRUE(run(provider->getRetailers(app, {})));
    ASSERT_TRUE(run(provider->getAppPois(app, {})));
    takeGets();

    std::vector<std::pair<bool, bool>> results;
    auto record = [&](bool ok, bool aborted) { results.emplace_back(ok, aborted); };
    ASSERT_TRUE(run(provider->getAppImages(app, record, {})));
    ASSERT_TRUE(run(provider->getImages(app, record, {})));
    // Two equal entries, one for each call: succeeded and not aborted.
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(2, {true, false})));
    const auto fetched = takeGets();
    const std::string images = std::string(MEDIA) + "images/";
    EXPECT_EQ(fetched.count(images + "marker.png"), 1u);
    EXPECT_EQ(fetched.count(images + "tutorial-app-1.png"), 1u);
    EXPECT_EQ(fetched.count(images + "retailer-cafe.png"), 1u);
    EXPECT_EQ(fetched.count(images + "apppoi-parking.png"), 1u);
    // Neither call may fetch again what the other has already brought.
    for (const auto& [path, count] : fetched) EXPECT_EQ(count, 1) << path;
    EXPECT_TRUE(app.isCached());

    // The next start-up: both answer at once, no batch runs and nothing is requested.
    results.clear();
    // Started without running the engine. The results are compared before the first step, so both
    // callbacks must fire inside startRoutine itself; a version that waits even one frame would
    // fail.
    provider->startRoutine(provider->getAppImages(app, record, {}));
    provider->startRoutine(provider->getImages(app, record, {}));
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(2, {true, false})));
    EXPECT_TRUE(manager->activeBatches().empty());
    // A few steps give a request that was merely put off the chance to show up in the log.
    engine->step(3);
    EXPECT_TRUE(takeGets().empty());
}

TEST_F(RouteMediaSampleServerTest, DeletingARouteKeepsWhatAnotherDownloadedRouteNeeds) {
    auto container = std::make_shared<QuonContainer>();
    container->fromQuonApp(std::make_shared<QuonApp>(loadRoutes()));
    // The provider needs the container here: deleteRouteDependencies is passed a single route and
    // no list of the others that may share its files.
    provider->container = container;
    // The routes are taken from the container's app, so the downloads and the deletion work on the
    // same records.
    QuonApp& app = *container->serverApp;
    RouteObject* harbour = routeById(app, 1001);
    RouteObject* quay = routeById(app, 1003);
    ASSERT_TRUE(harbour && quay);
    ASSERT_TRUE(download(app, *harbour, false).has_value());
    ASSERT_TRUE(download(app, *quay, false).has_value());
    ASSERT_TRUE(harbour->isCached() && quay->isCached());

    const std::string bucket = server->storageBaseUrl() + "havenstad-citywalks/";
    // Presence is asked by full URL, so the path in the bucket is put behind the server's storage
    // address.
    auto present = [&](const std::string& path) { return RecordFiles::isPresent(bucket + path); };
    // A package is cached by name and version hash, so the hash has to be read from the POI that
    // uses it. It is taken before anything is deleted and serves for both later checks.
    const auto craneHash = engine::Hash128::parse(quay->routepois.at(0).visualAsset.packageHash());
    ASSERT_TRUE(craneHash);
    auto craneCached = [&] { return engine::PackageCache::of(*engine).isVersionCached("poi-harbour-crane", *craneHash); };
    ASSERT_TRUE(craneCached());
    // The start-up files too, which an offline start-up requires.
    ASSERT_TRUE(run(provider->getAppImages(app, {}, {})));
    ASSERT_TRUE(run(provider->getImages(app, {}, {})));

    // 1003 shares the crane's package and texture with 1001: they stay, 1001's own go.
    bool completed = false;
    provider->deleteRouteDependencies(*harbour, [&] { completed = true; });
    // No engine step lies between the call and this check, so the deletion has to finish and
    // report before it returns.
    EXPECT_TRUE(completed);
    EXPECT_TRUE(quay->isCached());
    EXPECT_FALSE(harbour->isCached());
    EXPECT_TRUE(craneCached());
    EXPECT_TRUE(present("media/textures/crane-rust.png"));
    EXPECT_FALSE(present("media/images/poi-crane.png"));
    EXPECT_FALSE(present("media/images/tutorial-route-harbour.png"));
    // The start-up files of the app and of every route stay.
    EXPECT_TRUE(app.isCached());
    // This includes 1001, which no longer counts as downloaded but still needs its own image when
    // the routes are listed.
    for (const auto& route : container->getAllRoutes()) EXPECT_TRUE(route->image.isCached()) << route->id;

    // The last route that needs them takes the shared ones with it.
    provider->deleteRouteDependencies(*quay, {});
    // 1001 still refers to the crane's package and texture, but it is not downloaded any more, so
    // it doesn't hold them back. Only routes present on the device do.
    EXPECT_FALSE(quay->isCached());
    EXPECT_FALSE(craneCached());
    EXPECT_FALSE(present("media/textures/crane-rust.png"));
}

}  // namespace

namespace {

// Written without a leading slash, since they are joined both to a URL and to a folder. A leading
// slash would make the filesystem join drop the folder in front.
constexpr const char* GONE_RETAILER = "media/images/retailer-cafe.png";
constexpr const char* GONE_EVENT = "media/images/event-festival.png";
constexpr const char* GONE_POI = "media/images/poi-lighthouse.png";

// The same server with a copy of the sample whose bucket has lost a retailer's, an event's
// and a POI's image.
class MissingFilesSampleServerTest : public RouteMediaSampleServerTest {
protected:
    // The copy has to come before the switch of dataDir, which is its source. The images are
    // removed from the copy, so the sample that other tests use stays whole.
    void adjust(sampleserver::ServerOptions& options) override {
        std::filesystem::copy(options.dataDir, data.path(), std::filesystem::copy_options::recursive);
        for (const char* gone : {GONE_RETAILER, GONE_EVENT, GONE_POI})
            std::filesystem::remove(data / "bucket/havenstad-citywalks" / gone);
        options.dataDir = data.path();
    }
    // Downloaded files keep their bucket path under the persistent data folder, so a path in the
    // bucket also tells where the local copy belongs.
    std::filesystem::path local(const char* inBucket) const {
        return engine->application().persistentDataPath() / "bucket/havenstad-citywalks" / inBucket;
    }

    // Built together with the fixture, so the folder is there by the time the options are
    // adjusted.
    testsupport::TempDir data{"quon-missing-files-sample"};
};

TEST_F(MissingFilesSampleServerTest, StartUpImagesGoOnWithoutAFileTheServerLost) {
    QuonApp app = loadRoutes();
    ASSERT_TRUE(run(provider->getStartingPoints(app, {})));
    ASSERT_TRUE(run(provider->getRetailers(app, {})));
    ASSERT_TRUE(run(provider->getAppPois(app, {})));
    std::vector<std::pair<bool, bool>> results;
    auto record = [&](bool ok, bool aborted) { results.emplace_back(ok, aborted); };
    ASSERT_TRUE(run(provider->getEvents(app, record)));
    ASSERT_TRUE(run(provider->getAppImages(app, record, {})));
    ASSERT_TRUE(run(provider->getImages(app, record, {})));
    // One entry each for events, app images and images. All three report success although two
    // files answer 404: at start-up a lost picture is logged but doesn't stop the app.
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(3, {true, false})));
    // The POI's image is left out, as it belongs to a route download and not to the start-up.
    for (const char* gone : {GONE_RETAILER, GONE_EVENT}) {
        SCOPED_TRACE(gone);
        EXPECT_FALSE(std::filesystem::exists(local(gone)));
        EXPECT_TRUE(engine::Log::contains(std::string("Download failed: ") + server->storageBaseUrl() +
                                              "havenstad-citywalks/" + gone + ": HTTP/1.1 404",
                                          engine::LogLevel::Error));
    }
    // The others arrived.
    EXPECT_TRUE(std::filesystem::exists(local("media/images/retailer-books.png")));
    EXPECT_TRUE(std::filesystem::exists(local("media/images/event-nightmarket.png")));
}

// Unlike the start-up, a route must be complete to count as downloaded, so a single 404 turns the
// whole result to failed.
TEST_F(MissingFilesSampleServerTest, ARouteDownloadWithAMissingFileFailsAndKeepsWhatItGot) {
    QuonApp app = loadRoutes();
    RouteObject* hunt = routeById(app, 1002);
    ASSERT_NE(hunt, nullptr);
    const auto result = download(app, *hunt, false);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(std::get<0>(*result));
    // The failure must not look like a cancelled download, so the aborted flag stays false.
    EXPECT_FALSE(std::get<1>(*result));
    EXPECT_TRUE(engine::Log::contains(std::string("Download failed: ") + server->storageBaseUrl() + "havenstad-citywalks/" +
                                          GONE_POI + ": HTTP/1.1 404",
                                      engine::LogLevel::Error));
    EXPECT_FALSE(hunt->isCached());
    // Files that did arrive are not rolled back, so a repeated download finds them present and has
    // less to fetch.
    EXPECT_TRUE(std::filesystem::exists(local("media/images/treasure-found.png")));
    EXPECT_TRUE(std::filesystem::exists(local("media/audio/harbour-bells.wav")));
}

}  // namespace
