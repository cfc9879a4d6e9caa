/*
 * Runs application start-up and project caching against a sample server in the process and checks
 * what is reported, logged, stored and requested. The fixture replaces the base's server with one
 * that records its request lines, so a test can tell a download from an answer out of storage. A
 * typical test starts a device, initialises to load the app, its projects and the manifest, then
 * asks for missing projects to be cached. Calling startDevice a second time plays a restart that
 * keeps what was stored, which is how the offline cases are prepared. Preconditions such as a
 * loaded app or the reachability have to be set before caching is asked for.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/FileSystem.h"
#include "engine/prefs/Preferences.h"
#include "networkingtoolkit/ExtensionMethods.h"
#include "networkingtoolkit/InternetRequiredException.h"
#include "tests/networkingtoolkit/ProjectBootFixture.h"

using namespace boottest;

namespace {

// Matches a fragment anywhere in a captured message, so a test may leave out the prefix or the
// variable end of a line. Messages from earlier devices in the same test can match too unless the
// capture is cleared in between.
bool logged(std::string_view text) {
    for (const auto& line : engine::Log::captured()) {
        if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
}

// What one CacheMissingProjects reported, with the questions and progress on the way.
struct Cached {
    // Separates "no answer yet" from a reported failure, because success is false in both cases.
    bool called = false;
    bool success = false;
    bool aborted = false;
    // Counts how often the confirmation callback ran; 0 means the download was never put to the
    // user.
    int questions = 0;
    std::int64_t bytes = 0;
    std::vector<int> progress;
};

// Adds request recording to the boot fixture. The lines persist for the whole test, across
// restarts of the device, so counts are cumulative.
class ProjectProvidersTest : public ProjectBootTest {
protected:
    void SetUp() override {
        // The base has to run first: the server stopped just below is the one it leaves behind.
        ProjectBootTest::SetUp();
        // Count the bucket's requests; the server logs each one on its own threads.
        server->stop();
        auto options = sampleserver::ServerOptions::bundledSample();
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            requests.push_back(line);
        };
        server = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        // A fatal failure here ends SetUp and keeps the test body from running, so no test
        // continues against a server that did not start.
        ASSERT_TRUE(server->start(0, &error)) << error;
        useServer(true);
    }

    // Turns the callback interface into one blocking call. The question is answered at once from
    // inside its own callback, with confirm deciding between download and refusal; the engine then
    // runs until the final callback has set called.
    Cached cacheMissing(const std::string& delimiter = {}, bool confirm = true) {
        Cached result;
        manager->CacheMissingProjects(
            [&, confirm](std::int64_t bytes, std::function<void(bool)> answer) {
                ++result.questions;
                result.bytes = bytes;
                answer(confirm);
            },
            [&](int percent) { result.progress.push_back(percent); },
            [&](bool success, bool aborted) {
                result.called = true;
                result.success = success;
                result.aborted = aborted;
            },
            delimiter);
        // The callbacks write into the local result by reference, so the flow has to finish before
        // this returns. If the 30.0 limit passes first, the test is marked failed and the default
        // values are returned.
        EXPECT_TRUE(engine->runUntil([&] { return result.called; }, 30.0));
        return result;
    }

    // Counts lines containing the text, so a path ending in a slash counts requests for whatever
    // lies beneath it, and a file name also counts longer names that start with it.
    std::size_t requestsFor(std::string_view path) {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const auto& line : requests) n += line.find(path) != std::string::npos ? 1 : 0;
        return n;
    }
    std::size_t requestCount() {
        std::lock_guard lock(mutex);
        return requests.size();
    }

    // Guards requests, which server threads append to while the test thread counts.
    std::mutex mutex;
    std::vector<std::string> requests;
};

TEST_F(ProjectProvidersTest, AFreshDeviceFetchesTheAppItsProjectsAndTheManifestThenDownloadsWhatIsMissingOnce) {
    startDevice();
    Initialised init = initialise();
    ASSERT_TRUE(init.success);
    ASSERT_TRUE(init.app);
    EXPECT_EQ(init.app->id, 7);
    // Fatal, because the first project is indexed right after it.
    ASSERT_EQ(init.app->projects.size(), 3u);
    EXPECT_EQ(init.app->projects[0].scene_name, "CityWalkHome");
    EXPECT_TRUE(logged("[NetworkingManager] Succesfully fetched application havenstad-citywalks with version 3"));
    EXPECT_TRUE(logged("[NetworkingManager] Succesfully fetched 3 projects"));
    EXPECT_TRUE(engine::FileSystem::isFile(engine->application().persistentDataPath() / "Android"));
    for (Project& project : init.app->projects) EXPECT_FALSE(project.GetCacheables().empty()) << project.scene_name;
    // Nothing may be cached before the download; otherwise the single request counted later would
    // prove nothing.
    EXPECT_FALSE(online->IsProjectCached(init.app->projects[0]));

    Cached cached = cacheMissing();
    EXPECT_TRUE(cached.success);
    EXPECT_FALSE(cached.aborted);
    EXPECT_EQ(cached.questions, 1);
    EXPECT_GT(cached.bytes, 0);
    ASSERT_FALSE(cached.progress.empty());
    // Equal neighbours pass, so a percentage may repeat but must not go back: 10, 10, 40 is
    // accepted, 40, 10 is not.
    EXPECT_TRUE(std::is_sorted(cached.progress.begin(), cached.progress.end()));
    // Every project needs the shared package: it is fetched once.
    EXPECT_EQ(requestsFor("GET /bucket/havenstad-citywalks/builds/3/Android/citywalk-shared"), 1u);
    for (Project& project : manager->m_LoadedApplication->projects) EXPECT_TRUE(online->IsProjectCached(project));

    // The next start finds everything on the device and asks nothing.
    startDevice();
    ASSERT_TRUE(initialise().success);
    Cached again = cacheMissing();
    EXPECT_TRUE(again.success);
    EXPECT_EQ(again.questions, 0);
}

TEST_F(ProjectProvidersTest, ThemeDelimiterPicksTheProjectsOfOneTemplate) {
    startDevice();
    ASSERT_TRUE(initialise().success);
    // A filter that matches no project counts as success with nothing to do, not as an error.
    Cached none = cacheMissing("no-such-template");
    EXPECT_TRUE(none.success);
    EXPECT_EQ(none.questions, 0);
    // The one request under this prefix comes from the initialise call above; the caching run
    // added none.
    EXPECT_EQ(requestsFor("GET /bucket/havenstad-citywalks/builds/3/Android/"), 1u) << "only the build manifest";

    Cached harbour = cacheMissing("harbour");
    EXPECT_TRUE(harbour.success);
    // Together with the next line this shows the filter limits the download itself and not just
    // the reported size.
    EXPECT_EQ(requestsFor("GET /bucket/havenstad-citywalks/builds/3/Android/HarbourScene"), 1u);
    EXPECT_EQ(requestsFor("GET /bucket/havenstad-citywalks/builds/3/Android/CityWalkHome"), 0u);
}

TEST_F(ProjectProvidersTest, ADeclinedQuestionReportsNoSuccess) {
    startDevice();
    ASSERT_TRUE(initialise().success);
    Cached declined = cacheMissing({}, false);
    // Rules out one outcome only, success without an abort. Either success false or aborted true
    // satisfies it.
    EXPECT_FALSE(declined.success && !declined.aborted);
    EXPECT_FALSE(online->IsProjectCached(manager->m_LoadedApplication->projects[0]));
}

TEST_F(ProjectProvidersTest, OfflineTheStoredCopiesOfAnOnlineStartAnswerWithoutARequest) {
    startDevice();
    ASSERT_TRUE(initialise().success);
    ASSERT_TRUE(cacheMissing().success);
    // Baseline after the online start and the download; the equal count at the end shows that the
    // whole offline run sent nothing.
    const std::size_t before = requestCount();

    startDevice(engine::NetworkReachability::NotReachable);
    // The cast brings both pointers to the same base type, so this compares which provider object
    // is active.
    EXPECT_EQ(ProjectFacade::Instance(), static_cast<ProjectProvider*>(offline));
    Initialised init = initialise();
    ASSERT_TRUE(init.success);
    EXPECT_EQ(init.app->projects.size(), 3u);
    EXPECT_TRUE(logged("Got offline manifest from persistent data"));
    // Being offline does not fail caching by itself: with nothing missing, the download that needs
    // a network is never reached.
    Cached cached = cacheMissing();
    EXPECT_TRUE(cached.success) << "everything is on the device";
    EXPECT_EQ(requestCount(), before);
}

TEST_F(ProjectProvidersTest, OfflineWithNothingStoredTheStartUpFails) {
    startDevice(engine::NetworkReachability::NotReachable);
    Initialised init = initialise();
    EXPECT_FALSE(init.success);
    EXPECT_FALSE(init.app);
    EXPECT_TRUE(logged("[NetworkingManager] Failed to fetchapplication havenstad-citywalks with version 3"));
    // The server is running here, so zero requests shows the failure comes from the empty storage
    // and not from a failed connection.
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(ProjectProvidersTest, OfflineMissingProjectsNeedTheInternetAndTheOfflineDownloadThrows) {
    startDevice();
    ASSERT_TRUE(initialise().success);
    // The network goes before the download: the manager does not ask the offline provider.
    engine->application().setInternetReachability(engine::NetworkReachability::NotReachable);
    // Lets one frame run with the new reachability before the caching is asked for.
    engine->step();
    Cached cached = cacheMissing();
    EXPECT_FALSE(cached.success);
    EXPECT_FALSE(cached.aborted);
    EXPECT_TRUE(logged("Internet connection required to download projects"));

    bool threw = false;
    // The pointers are parameters rather than captures because a coroutine copies its parameters
    // into its own frame, while captures stay in the lambda object. The co_await sits inside the
    // try, so an exception raised by the call or on resuming is caught either way.
    auto routine = [](OfflineProjectProvider* provider, bool* flag) -> engine::Routine {
        try {
            co_await provider->DownloadProjects({}, nullptr, nullptr, nullptr, {});
        } catch (const NT::Providers::InternetRequiredException&) {
            *flag = true;
        }
    };
    ASSERT_TRUE(run(routine(offline, &threw)));
    EXPECT_TRUE(threw);
}

TEST_F(ProjectProvidersTest, WithoutALoadedAppNothingIsCached) {
    startDevice();
    // No initialise call precedes this. The final callback still has to arrive, which the helper
    // checks, so a caller is not left waiting.
    Cached cached = cacheMissing();
    EXPECT_FALSE(cached.success);
    EXPECT_FALSE(cached.aborted);
}

TEST_F(ProjectProvidersTest, AStoredReplyThatDoesNotReadCountsAsAbsentOffline) {
    startDevice();
    ASSERT_TRUE(initialise().success);
    // A hotel login page stored under the app's URL, and a cut manifest file.
    engine::Preferences::current().setString(engine::Uri(NT::Classes::ProjectApi::AppUrl(*config)).toString(),
                                             "<html>log in</html>");
    // Overwrites the manifest that the online start stored, leaving JSON that breaks off inside a
    // string.
    engine::FileSystem::writeText(engine->application().persistentDataPath() / "Android", "{\"cut");

    startDevice(engine::NetworkReachability::NotReachable);
    Initialised init = initialise();
    EXPECT_FALSE(init.success) << "no slipstream copy on this device";
    EXPECT_TRUE(logged("The stored app reply does not read; trying the slipstream copy"));
}

TEST_F(ProjectProvidersTest, OnlineAnAppServiceThatIsDownFailsTheFirstStep) {
    // Switched off before the device starts, so the very first fetch, the application, is the one
    // that fails.
    useServer(false);
    startDevice();
    Initialised init = initialise();
    EXPECT_FALSE(init.success);
    EXPECT_TRUE(logged("Failed to fetchapplication"));
}

TEST_F(ProjectProvidersTest, AnUnknownAppIsAnEmptyRecordAndTheLaterStepsFailWithTheirLines) {
    // The service answers 400 for an unknown app; "{}" is stored and reads as an empty app.
    config->m_ApplicationIdentifier = "no-such-app";
    // Started after the identifier was changed, so this start already asks for the unknown app.
    // The empty record gives id 0 and 0 projects, which the first two steps log as fetched; the
    // manifest step is where the start-up fails.
    startDevice();
    Initialised init = initialise();
    EXPECT_FALSE(init.success);
    EXPECT_TRUE(logged("Succesfully fetched application no-such-app with version 3"));
    EXPECT_TRUE(logged("Succesfully fetched 0 projects"));
    EXPECT_TRUE(logged("[NetworkingManager] Something went wrong fetching manifest"));
    // The app is handed over although the start-up failed, so a non-null app must not be read as
    // success.
    ASSERT_TRUE(init.app);
    EXPECT_EQ(init.app->id, 0);
}

TEST(ExtensionMethodsTest, ToMegaBytesRoundsUp) {
    using NT::Misc::ExtensionMethods;
    // One megabyte is 1048576 bytes here. One byte more gives 2, exact multiples are not raised
    // (3145728 is 3 x 1048576), and 0 stays 0, which simply adding one after a division would
    // break.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 0}, {1, 1}, {1048576, 1}, {1048577, 2}, {3145728, 3}};
    for (const auto& [bytes, megabytes] : cases) EXPECT_EQ(ExtensionMethods::ToMegaBytes(bytes), megabytes) << bytes;
}

}  // namespace
