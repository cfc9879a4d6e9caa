// A route download with media killed halfway: nothing partial counts as present, the
// download done again completes (fetching only what is missing) and the route then opens
// offline from the stored copies.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/route/records/AppHolder.h"
#include "app/route/providers/OfflineRouteProvider.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/packages/PackageCache.h"
#include "engine/settings/Settings.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "tests/app/route/RouteLookup.h"
#include "tests/networkingcore/ClientProcess.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Fault;

constexpr const char* TOKEN = "0123456789abcdef0123456789abcdef";
constexpr const char* BUNDLE = "com.havenstad.citywalks";
constexpr int ROUTE = 1002;  // the treasure hunt: custom compass, shared images and package
// The texture of the hunt's last POI comes from a second server, where it stalls halfway.
constexpr const char* STALLED_PATH = "/bucket/havenstad-citywalks/media/textures/selfie-frame.png";

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RouteDownloadCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path sample = std::filesystem::path(QUON_SOURCE_DIR) / "sample";
        mediaServer = std::make_unique<testsupport::FixtureServer>(sample);
        mediaServer->inject(STALLED_PATH, 0ms, Fault::Stall);
        ASSERT_TRUE(mediaServer->start());

        // The sample app with that one texture moved to the media server.
        std::string content = readFile(sample / "app.json");
        const std::string from = "{bucket}media/textures/selfie-frame.png";
        const auto at = content.find(from);
        ASSERT_NE(at, std::string::npos);
        content.replace(at, from.size(), mediaServer->url(STALLED_PATH));
        data.write("app.json", content);
        std::filesystem::create_directory_symlink(sample / "bucket", data / "bucket");

        auto options = sampleserver::ServerOptions::bundledSample();
        options.dataDir = data.path();
        options.accessToken = TOKEN;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            serverLog.push_back(line);
        };
        routeServer = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        ASSERT_TRUE(routeServer->start(0, &error)) << error;
    }
    void TearDown() override {
        engine.reset();
        engine::Settings::shared().clear();
        platform::Localization::reset();
        if (routeServer) routeServer->stop();
        if (mediaServer) mediaServer->stop();
    }

    pid_t startClient() {
        return clientprocess::spawn(
            QUON_ROUTE_DOWNLOAD_CLIENT,
            {device.path().string(), routeServer->routeBaseUrl(), TOKEN, BUNDLE, std::to_string(ROUTE)}, clientLog);
    }
    std::string clientOutput() const { return engine::FileSystem::readText(clientLog).value_or(""); }
    std::filesystem::path local(const std::string& path) const { return device / "files" / path.substr(1); }

    // The files of the sample bucket the route server served with GET, by local path.
    std::set<std::string> bucketGets() {
        std::lock_guard lock(logMutex);
        std::set<std::string> paths;
        for (const std::string& line : serverLog) {
            if (line.rfind("GET /bucket/", 0) == 0) paths.insert(line.substr(4, line.find(' ', 4) - 4));
        }
        return paths;
    }

    // An engine on the device folder with the offline provider, in the language and with
    // the settings the client used.
    void openDeviceOffline() {
        engine::Settings::shared().setOverride("route.api_url", routeServer->routeBaseUrl());
        engine::Settings::shared().setOverride("route.access_token", TOKEN);
        engine::Culture::setCurrent("");
        platform::Localization::reset();
        platform::Localization::setLanguageAndCode("Nederlands", "nl");
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        offline = engine->createGameObject("RouteProviders")->addComponent<OfflineRouteProvider>();
        engine->step();
    }
    bool run(engine::Routine routine) {
        bool done = false;
        offline->startRoutine(finish(std::move(routine), done));
        return engine->runUntil([&] { return done; }, 20.0);
    }
    static engine::Routine finish(engine::Routine routine, bool& done) {
        co_await std::move(routine);
        done = true;
    }
    // The app, its themes and routes from the stored copies; the route (absent when any step
    // fails or it is not there).
    RouteObject* offlineRoute() {
        std::shared_ptr<AppHolder> holder;
        EXPECT_TRUE(run(offline->getApp(BUNDLE, [&](bool, std::shared_ptr<AppHolder> h) { holder = h; })));
        if (!holder) return nullptr;
        app = holder->app;
        app.optional_features = holder->optional_features;
        bool ok = false;
        platform::LanguageSource source;
        EXPECT_TRUE(run(offline->getThemesAndTranslations(app, source, "{}", [&](bool o, bool) { ok = o; }, nullptr)));
        if (ok) {
            EXPECT_TRUE(run(offline->getRoutes(app, [&](bool o, bool) { ok = o; }, nullptr)));
        }
        return ok ? routeById(app, ROUTE) : nullptr;
    }
    std::optional<std::tuple<bool, bool, bool>> offlineDetails(RouteObject& r) {
        std::optional<std::tuple<bool, bool, bool>> result;
        EXPECT_TRUE(run(offline->getDetailsForRoute(
            app, r, [&](bool ok, bool aborted, bool needs) { result = {ok, aborted, needs}; }, false, {}, nullptr, {})));
        return result;
    }

    testsupport::TempDir data{"quon-crash-route-data"};
    testsupport::TempDir device{"quon-crash-route-device"};
    std::filesystem::path clientLog = data / "client.log";
    std::unique_ptr<testsupport::FixtureServer> mediaServer;
    std::unique_ptr<sampleserver::SampleServer> routeServer;
    std::mutex logMutex;
    std::vector<std::string> serverLog;
    std::unique_ptr<engine::Engine> engine;
    OfflineRouteProvider* offline = nullptr;
    QuonApp app;
};

TEST_F(RouteDownloadCrashTest, AKilledRouteDownloadIsNotTakenAsPresentAndCompletesWhenRepeated) {
    const std::filesystem::path stalled = local(STALLED_PATH);
    // Killed while the stalled texture is halfway in.
    const pid_t first = startClient();
    ASSERT_GT(first, 0);
    const auto stalledGets = [&] {
        std::size_t n = 0;
        for (const auto& r : mediaServer->requests()) n += r.method == "GET" && r.path == STALLED_PATH ? 1 : 0;
        return n;
    };
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (stalledGets() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    ASSERT_GT(stalledGets(), 0u) << clientOutput();
    std::this_thread::sleep_for(200ms);  // the first half of the body arrives meanwhile
    ASSERT_EQ(kill(first, SIGKILL), 0);
    ASSERT_EQ(waitpid(first, nullptr, 0), first);
    EXPECT_EQ(clientOutput().find("completed"), std::string::npos) << clientOutput();

    // Nothing partial under the file's own name; the route is not on the device.
    EXPECT_FALSE(std::filesystem::exists(stalled));
    std::set<std::string> presentAfterKill;
    for (const std::string& path : bucketGets()) {
        if (std::filesystem::exists(local(path))) presentAfterKill.insert(path);
    }
    EXPECT_FALSE(presentAfterKill.empty());  // the kill came in the middle of the media
    openDeviceOffline();
    RouteObject* route = offlineRoute();
    ASSERT_NE(route, nullptr);
    EXPECT_FALSE(route->isCached());
    EXPECT_EQ(offlineDetails(*route), std::make_tuple(false, false, false));
    engine.reset();

    // Again, without the stall: the download completes and fetches only what was missing.
    mediaServer->clearRoutes();
    mediaServer->clearRequests();
    {
        std::lock_guard lock(logMutex);
        serverLog.clear();
    }
    const pid_t second = startClient();
    ASSERT_GT(second, 0);
    ASSERT_EQ(clientprocess::waitForExit(second, 60s), 0) << clientOutput();
    EXPECT_NE(clientOutput().find("completed 1 0 0"), std::string::npos) << clientOutput();
    EXPECT_EQ(readFile(stalled), readFile(std::filesystem::path(QUON_SOURCE_DIR) / "sample" / (STALLED_PATH + 1)));
    for (const std::string& path : bucketGets()) {
        EXPECT_EQ(presentAfterKill.count(path), 0u) << path << " was fetched again although it was present";
    }
    EXPECT_EQ(stalledGets(), 1u);

    // Offline, the route is there: every file the walk needs, the shared package once.
    openDeviceOffline();
    route = offlineRoute();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(offlineDetails(*route), std::make_tuple(true, false, false));
    EXPECT_TRUE(route->isCached());
    ASSERT_EQ(route->routepois.size(), 3u);
    EXPECT_EQ(route->routepois[0].visualAsset.packageUrl(), route->routepois[2].visualAsset.packageUrl());
    EXPECT_EQ(route->routepois[0].image.getFileLocation(), route->routepois[1].image.getFileLocation());
}

}  // namespace
