// Content packages (to the engine's cache and to disk), preference-store replies and uploads.
#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/culture/DateTimeText.h"
#include "engine/packages/PackageCache.h"
#include "engine/packages/PackageWriter.h"
#include "networkingcore/AssetBundleJob.h"
#include "networkingcore/Extensions.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "networkingcore/PostFileJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "tests/networkingcore/DownloadTestFixture.h"

namespace {

using namespace std::chrono_literals;
using downloadtest::DownloadTest;
using downloadtest::Outcome;
using engine::FileSystem;
using engine::Hash128;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::Classes::UploadDefinition;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::AssetBundleJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PostFileJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;
using RerivavOveda::NetworkingCore::Misc::Extensions;
using testsupport::Fault;
using testsupport::Reply;

// Dereferenced without a check, so both texts must parse as hashes. The tests need no more of them
// than that they differ.
const Hash128 kVersion1 = *Hash128::parse("0123456789abcdef0123456789abcdef");
const Hash128 kVersion2 = *Hash128::parse("fedcba9876543210fedcba9876543210");

class ContentJobsTest : public DownloadTest {
protected:
    // Packs a minimal content package and serves it under the path.
    std::string servePackage(const std::string& path) {
        const auto src = device.path() / "src";
        device.write("src/package.json", R"({"name": "poi-12"})");
        // The path must begin with a slash, and the slash must be cut off here: joining a
        // directory with an absolute path yields the absolute path alone, which would put the
        // package outside the served directory.
        std::filesystem::create_directories((served.path() / path.substr(1)).parent_path());
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a failed pack the URL is still returned, and the download that
        // follows fails too.
        EXPECT_TRUE(engine::PackageWriter::pack(src, served.path() / path.substr(1), &error)) << error;
        return server.url(path);
    }
    std::shared_ptr<AssetBundleJob> packages(const std::string& url, const Hash128& hash, bool overwrite, bool toDisk) {
        // The hash is the version asked for. With overwrite set the package is fetched even when
        // that version is already there; toDisk picks a file on disk instead of the engine's
        // cache.
        return std::make_shared<AssetBundleJob>(manager, AssetBundleJob::PackageList{{UriWrapper(engine::Uri(url), 0), hash}},
                                                overwrite, toDisk);
    }
    engine::PackageCache& cache() { return engine::PackageCache::of(*engine); }
};

TEST_F(ContentJobsTest, PackagesComeIntoTheCacheOnceAndAreThenTakenFromIt) {
    const std::string url = servePackage("/bucket/Android/poi-12");
    const Outcome first = run({packages(url, kVersion1, false, false)}, true);
    EXPECT_TRUE(first.success);
    EXPECT_FALSE(first.aborted);
    EXPECT_GT(*first.bytesNeeded, 0);
    EXPECT_TRUE(cache().isVersionCached("poi-12", kVersion1));
    // The headers are checked on the GET requests, as the server's list also holds the requests
    // that count the bytes.
    for (const auto& r : server.requests()) {
        if (r.method == "GET") {
            EXPECT_EQ(r.header("Cache-Control"), "max-age=0, no-cache, no-store");
            EXPECT_EQ(r.header("Pragma"), "no-cache");
        }
    }

    // Cached at that version: one content request, nothing counted, nothing fetched.
    server.clearRequests();
    // The job looks into the cache while it is being built, so it must be created after the first
    // run. A hit drops the head request but keeps the content request, through which the package
    // is then taken from the cache; that is why the size offered below is 0.
    auto again = packages(url, kVersion1, false, false);
    EXPECT_TRUE(again->GetHeadRequests().empty());
    EXPECT_EQ(again->GetContentRequests().size(), 1u);
    const Outcome second = run({again}, true);
    EXPECT_TRUE(second.success);
    EXPECT_EQ(second.bytesNeeded, 0);
    EXPECT_EQ(server.requestCount(), 0u);

    // Forced: the other versions go, the package is fetched anew.
    const Outcome forced = run({packages(url, kVersion2, true, false)});
    EXPECT_TRUE(forced.success);
    // Version 1 was cached by the first run, so this shows that overwriting clears the older
    // version of the same name and does not just add the new one beside it.
    EXPECT_FALSE(cache().isVersionCached("poi-12", kVersion1));
    EXPECT_TRUE(cache().isVersionCached("poi-12", kVersion2));
}

TEST_F(ContentJobsTest, ABodyThatIsNoPackageFailsAndLeavesTheCacheAlone) {
    const std::string url = serve("/bucket/Android/broken", "not a zip");
    const Outcome outcome = run({packages(url, kVersion1, false, false)});
    // The server delivers this body whole, so a finished transfer is not enough for success: the
    // body must also be readable as a package.
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(cache().isVersionCached("broken", kVersion1));
}

TEST_F(ContentJobsTest, PackagesToDiskMirrorTheUrlAndRememberTheirHash) {
    // The clock is fixed so that the stored download time can be compared exactly. The offset of
    // 120 minutes makes local time 10:00 while UTC is 08:00, so storing UTC by mistake would fail
    // the check.
    engine::Clock::fix(*engine::DateTimeText::parse("2026-06-01T08:00:00Z"));
    engine::Clock::setLocalOffset(120min);
    const std::string url = servePackage("/bucket/Android/poi-12");
    const auto file = Extensions::ToLocalFile(engine::Uri(url));
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(run({packages(url, kVersion1, false, true)}).success);
    EXPECT_TRUE(FileSystem::isFile(file));
    // Two records are kept for a package on disk: its hash under the URL plus a suffix, and the
    // local time of the download under the full path of the file.
    EXPECT_EQ(prefs().getString(url + "_hashkey"), kVersion1.toString());
    EXPECT_EQ(prefs().getString(StreamToStorageJob::FullPathOf(file)),
              engine::DateTimeText::toText(engine::Clock::localNow()));
    EXPECT_TRUE(engine::Log::contains("Downloaded assetbundle to " + file.string(), engine::LogLevel::Info));

    struct Case {
        const char* name;
        Hash128 hash;
        bool overwrite;
        bool removeFile;
        bool downloads;
    };
    // A download is skipped only when the file exists, the stored hash matches and nothing is
    // forced. The cases share one file and one preference store, so their order matters: the third
    // brings back the file it removed, and the fourth thus differs from the stored state by its
    // hash alone.
    const std::vector<Case> cases = {
        {"same hash", kVersion1, false, false, false},
        {"same hash, forced", kVersion1, true, false, true},
        {"same hash, file gone", kVersion1, false, true, true},
        {"new hash", kVersion2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the job is created, because the job decides at construction whether
        // to queue a request, as the size of its request list shows before it runs.
        if (c.removeFile) std::filesystem::remove(file);
        server.clearRequests();
        auto j = packages(url, c.hash, c.overwrite, true);
        EXPECT_EQ(j->GetContentRequests().size(), c.downloads ? 1u : 0u);
        // Holds for the skipped case too: a job with no content request still ends as a success.
        EXPECT_TRUE(run({j}).success);
        EXPECT_EQ(server.requestCount(), c.downloads ? 2u : 0u);  // HEAD + GET
        EXPECT_EQ(prefs().getString(url + "_hashkey"), c.hash.toString());
        EXPECT_TRUE(FileSystem::isFile(file));
    }
}

TEST_F(ContentJobsTest, AFailedPackageToDiskKeepsNoFileAndNoHash) {
    // Just the GET breaks off; the HEAD route below answers normally, so the size count succeeds
    // and the failure falls into the transfer itself.
    server.route("GET", "/bucket/Android/cut", Reply{.body = std::string(100000, 'p'), .fault = Fault::CutShort});
    server.route("HEAD", "/bucket/Android/cut", Reply{.body = std::string(100000, 'p')});
    const std::string url = server.url("/bucket/Android/cut");
    EXPECT_FALSE(run({packages(url, kVersion1, false, true)}).success);
    // A partial file left here together with a stored hash would look current to the next job,
    // which would then skip the download.
    EXPECT_FALSE(FileSystem::exists(Extensions::ToLocalFile(engine::Uri(url))));
    EXPECT_EQ(prefs().getString(url + "_hashkey"), "");
}

TEST_F(ContentJobsTest, PreferenceRepliesAreStoredUnderTheirUrl) {
    struct Case {
        const char* name;
        Reply reply;
        bool success;
        std::optional<std::string> stored;
    };
    // A 400 counts as success and stores an empty object, so there is a record under the URL
    // afterwards. The 404, the 500 and the dropped connection fail and store nothing, which
    // nullopt stands for.
    const std::vector<Case> cases = {
        {"ok", Reply{.body = R"({"routes":[1,2]})", .contentType = "application/json"}, true, R"({"routes":[1,2]})"},
        {"400 stores an empty record", Reply{.status = 400, .body = "bad request"}, true, "{}"},
        {"404", Reply{.status = 404, .body = "gone"}, false, std::nullopt},
        {"500", Reply{.status = 500}, false, std::nullopt},
        {"dropped", Reply{.fault = Fault::Drop}, false, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new path for each case gives each its own key, so hasKey cannot find the record of an
        // earlier case.
        const std::string path = "/v2/reply" + std::to_string(++n);
        server.route("GET", path, c.reply);
        const std::string url = server.url(path + "?access_token=t");
        std::vector<bool> results;
        std::vector<std::string> storedAtResult;
        // Reads the store inside the callback, since a look after run() could not tell whether the
        // reply was stored before or after the job reported.
        auto j = std::make_shared<PlayerPrefsJob>(manager, std::vector<engine::Uri>{engine::Uri(url)}, [&](Job&, bool ok) {
            results.push_back(ok);
            storedAtResult.push_back(prefs().getString(url, "<none>"));
        });
        const Outcome outcome = run({j});
        EXPECT_EQ(outcome.success, c.success);
        EXPECT_EQ(results, std::vector<bool>{c.success});
        EXPECT_EQ(storedAtResult.front(), c.stored.value_or("<none>"));  // stored before the callback
        EXPECT_EQ(prefs().hasKey(url), c.stored.has_value());
    }
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("Cache-Control"), "max-age=0, no-cache, no-store");
        EXPECT_EQ(r.header("Pragma"), "no-cache");
    }
}

TEST_F(ContentJobsTest, UploadsPutWholeFilesAndReportTheirProgress) {
    const std::string body(2'000'000, 'u');
    const auto local = device.write("outbox/photo.jpg", body);
    server.route("PUT", "/upload/photo.jpg", Reply{.status = 200});
    std::vector<int> percents;
    std::vector<bool> results;
    auto j = std::make_shared<PostFileJob>(
        manager, std::vector<UploadDefinition>{UploadDefinition(local, server.url("/upload/photo.jpg"))},
        [&](Job&, bool ok) { results.push_back(ok); }, [&](Job&, int p) { percents.push_back(p); });
    // The size is taken from the local file when the job is built, so it is known before a request
    // is sent.
    EXPECT_EQ(j->getByteCount(), 2'000'000);
    EXPECT_TRUE(run({j}, true).success);
    // Unlike the progress callback, the result callback given to the constructor still fires when
    // the job runs in a batch.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(percents.empty());  // in a batch, the batch's handler takes the job's progress
    ASSERT_EQ(requestsFor("PUT", "/upload/photo.jpg"), 1u);
    EXPECT_EQ(server.requests().back().body, body);
    EXPECT_FALSE(server.requests().back().hasHeader("Authorization"));
    EXPECT_EQ(j->getUploadedBytes(), 2'000'000u);

    // Refused by the server, or nothing to read: failure, and no empty body is sent.
    server.route("PUT", "/upload/refused", Reply{.status = 403, .body = "denied"});
    EXPECT_FALSE(run({std::make_shared<PostFileJob>(
                     manager, std::vector<UploadDefinition>{UploadDefinition(local, server.url("/upload/refused"))})})
                     .success);
    // The outcome carries just a flag; the reason for the refusal is found in the error log as the
    // status line of the server.
    EXPECT_TRUE(engine::Log::contains("HTTP/1.1 403 Forbidden", engine::LogLevel::Error));
    EXPECT_FALSE(run({std::make_shared<PostFileJob>(
                     manager, std::vector<UploadDefinition>{
                                  UploadDefinition(device.path() / "outbox/missing.jpg", server.url("/upload/missing"))})})
                     .success);
    // The unreadable file is noticed before sending, so the server does not get a PUT that would
    // create an empty object there.
    EXPECT_EQ(requestsFor("PUT", "/upload/missing"), 0u);
}

}  // namespace
