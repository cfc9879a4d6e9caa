// File downloads: what needs downloading, stamps, faults, and files that are never partial.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/FileSystem.h"
#include "engine/culture/DateTimeText.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "tests/networkingcore/DownloadTestFixture.h"

namespace {

using namespace std::chrono_literals;
using downloadtest::DownloadTest;
using downloadtest::Outcome;
using engine::DateTimeText;
using engine::FileSystem;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;
using testsupport::Fault;
using testsupport::Reply;

// Fills the text with the seed and puts a letter on every 97th byte, stepping through a to z, so
// the pattern repeats only after 97 * 26 = 2522 bytes. In content(3000, 'x') index 0 holds 'a', 97
// holds 'b' and 2910 holds 'e' (30 % 26 = 4). A block that is lost, doubled or moved by less than
// that period therefore fails the comparison, which a text of one letter would hide.
std::string content(std::size_t size, char seed) {
    std::string s(size, seed);
    for (std::size_t i = 0; i < size; i += 97) s[i] = static_cast<char>('a' + (i / 97) % 26);
    return s;
}

class StreamToStorageTest : public DownloadTest {
protected:
    // Without overwrite a file that is already there is fetched only when its stamp is older than
    // a known last update, or does not read. The two header lists are kept apart: custom goes out
    // with the GET requests and head with the HEAD requests that count the bytes.
    std::shared_ptr<StreamToStorageJob> job(const StreamToStorageJob::FileList& list, bool overwrite = false,
                                            Job::ResultCallback result = nullptr,
                                            const StreamToStorageJob::HeaderList& custom = {},
                                            const StreamToStorageJob::HeaderList& head = {}) {
        return std::make_shared<StreamToStorageJob>(manager, list, overwrite, std::move(result), nullptr, custom, head);
    }
    // The default date is the unknown time, and with that a file already on the device counts as
    // up to date.
    UriWrapper at(const std::string& url, UriWrapper::DateTime lastUpdated = UriWrapper::unknownTime()) {
        return UriWrapper(engine::Uri(url), lastUpdated);
    }
    // A GET that fails after its HEAD succeeded with the right length.
    void failGet(const std::string& path, std::size_t length, Reply failure) {
        server.route("GET", path, failure);
        // The count must pass, because a HEAD without a usable length aborts the job before the
        // GET fault under test is ever met. This route comes after the GET route, since the later
        // of two matching routes wins.
        server.route("HEAD", path, Reply{.body = std::string(length, 'h')});
    }
};

// Follows one job of two files from the count to the stamps. The expected need is 3000 + 1000 =
// 4000 bytes, and the result callback runs once for the job, not once for each file.
TEST_F(StreamToStorageTest, DownloadsCountsAndStampsEveryFile) {
    // Under Dutch settings the culture's date text differs from the invariant one, so the two
    // kinds of stamp cannot be mistaken for each other.
    engine::Culture::setCurrent("nl-NL");
    // A fixed clock lets the stamps be compared exactly instead of within a margin.
    engine::Clock::fix(*DateTimeText::parse("2026-03-04T05:06:07Z"));
    const std::string a = content(3000, 'x'), b = content(1000, 'y');
    const std::string urlA = serve("/media/a.jpg", a), urlB = serve("/media/deep/b.mp3", b);
    const auto fileA = files() / "media/a.jpg", fileB = files() / "media/deep/b.mp3";
    std::vector<bool> results;
    auto j = job({{fileA, at(urlA)}, {fileB, at(urlB)}}, false, [&](Job&, bool ok) { results.push_back(ok); },
                 {{"X-Client", "quon"}}, {{"X-Counting", "yes"}});

    const Outcome outcome = run({j}, true);
    EXPECT_EQ(outcome.bytesNeeded, 4000);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.aborted);
    downloadtest::expectRisingTo100(outcome.progress);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(FileSystem::readText(fileA), a);
    EXPECT_EQ(FileSystem::readText(fileB), b);
    EXPECT_FALSE(partsUnderWay());

    // The URL carries the invariant UTC stamp that the next check reads, the full path the
    // culture's own text.
    EXPECT_EQ(prefs().getString(urlA), "2026-03-04T05:06:07Z");
    const std::string pathStamp = prefs().getString(StreamToStorageJob::FullPathOf(fileB));
    EXPECT_EQ(pathStamp, DateTimeText::toText(engine::Clock::utcNow()));
    // The culture's text has to read back to the same instant while that culture is current, down
    // to the second.
    EXPECT_EQ(DateTimeText::parse(pathStamp), engine::Clock::utcNow());

    // The two header lists must not be swapped: whatever is not a HEAD here is a GET and carries
    // the custom header.
    for (const auto& r : server.requests()) {
        if (r.method == "HEAD") {
            EXPECT_EQ(r.header("X-Counting"), "yes");
        } else {
            EXPECT_EQ(r.header("X-Client"), "quon");
        }
        EXPECT_FALSE(r.hasHeader("Authorization"));  // no identity, nothing signed
    }
}

// Each row sets up one file, its stored stamp and its last update, and then checks the decision
// twice: in the request lists the job has before it runs, and in what the server and the disk show
// afterwards.
TEST_F(StreamToStorageTest, WhatNeedsDownloading) {
    engine::Clock::fix(*DateTimeText::parse("2026-05-01T10:00:00Z"));
    const auto updated = *DateTimeText::parse("2026-04-01T12:00:00Z");
    struct Case {
        const char* name;
        bool fileThere;
        // Empty means that no stamp is written at all, not that an empty one is stored.
        std::string stored;  // under the URL
        UriWrapper::DateTime lastUpdated;
        bool overwrite;
        // The expected decision, from which the request counts, the byte count and the final text
        // of the file are derived.
        bool downloads;
    };
    // The limit lies at equality: with a last update of 12:00:00 a stamp of 12:00:00 keeps the
    // file and one of 11:59:59 fetches it again. A stamp that is absent or unreadable counts as
    // too old once a last update is known. In the last row the stamp is newer than the update, so
    // only the overwrite flag can cause the download.
    const std::vector<Case> cases = {
        {"missing file", false, "", UriWrapper::unknownTime(), false, true},
        {"present, date unknown", true, "", UriWrapper::unknownTime(), false, false},
        {"present, stamp equal to last update", true, "2026-04-01T12:00:00Z", updated, false, false},
        {"present, stamp one second older", true, "2026-04-01T11:59:59Z", updated, false, true},
        {"present, no stamp but a last update", true, "", updated, false, true},
        {"present, unreadable stamp", true, "yesterday", updated, false, true},
        {"present, forced", true, "2026-04-02T00:00:00Z", updated, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has its own path, so a stamp, file or request of an earlier row cannot decide
        // a later one.
        const std::string path = "/check/" + std::to_string(++n) + ".bin";
        const std::string url = serve(path, "fresh");
        const auto file = files() / path.substr(1);
        // The device folder takes paths relative to its own root, while files() gives the full
        // path.
        if (c.fileThere) device.write(std::filesystem::relative(file, device.path()), "old");
        if (!c.stored.empty()) prefs().setString(url, c.stored);

        auto j = job({{file, at(url, c.lastUpdated)}}, c.overwrite);
        EXPECT_EQ(j->GetHeadRequests().size(), c.downloads ? 1u : 0u);
        EXPECT_EQ(j->GetContentRequests().size(), c.downloads ? 1u : 0u);
        const Outcome outcome = run({j}, true);
        EXPECT_TRUE(outcome.success);
        EXPECT_FALSE(outcome.aborted);
        // "fresh" is 5 bytes long; a file that is kept adds nothing to the need.
        EXPECT_EQ(outcome.bytesNeeded, c.downloads ? 5 : 0);
        EXPECT_EQ(FileSystem::readText(file), c.downloads ? "fresh" : "old");
        EXPECT_EQ(requestsFor("GET", path), c.downloads ? 1u : 0u);
    }
}

// Two spellings of one path must be recognised as the same target, or two downloads would write to
// one file. The first entry wins and the URL of the second is never asked for.
TEST_F(StreamToStorageTest, TwoEntriesForOneFileGiveOneDownload) {
    const std::string first = serve("/one.txt", "first"), second = serve("/two.txt", "second");
    const auto file = files() / "shared/one.txt";
    // The second path leaves the folder and enters it again, so it equals the first only after the
    // dots are resolved, not as plain text.
    auto j = job({{file, at(first)}, {files() / "shared/../shared/one.txt", at(second)}});
    EXPECT_EQ(j->GetContentRequests().size(), 1u);
    EXPECT_TRUE(run({j}).success);
    EXPECT_EQ(FileSystem::readText(file), "first");
    EXPECT_EQ(requestsFor("GET", "/two.txt"), 0u);
}

TEST_F(StreamToStorageTest, CountingFailuresAbortBeforeAnythingIsDownloaded) {
    // No usable reply to a HEAD: the network or the server is broken, so nothing is fetched.
    struct Case {
        const char* name;
        Reply head;
    };
    const std::vector<Case> cases = {
        {"no Content-Length", Reply{.body = "body", .fault = Fault::NoContentLength}},
        {"dropped", Reply{.body = "body", .fault = Fault::Drop}},
        {"length not a number", Reply{.headers = {{"Content-Length", "lots"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRoutes();
        // The GET count below is a sum over all recorded requests, so those of the previous case
        // have to go.
        server.clearRequests();
        const std::string good = serve("/good.bin", "0123456789");
        server.route("GET", "/bad.bin", Reply{.body = "never fetched"});
        server.route("HEAD", "/bad.bin", c.head);  // the later route wins
        std::vector<bool> results;
        auto j = job({{files() / "good.bin", at(good)}, {files() / "bad.bin", at(server.url("/bad.bin"))}}, true,
                     [&](Job&, bool ok) { results.push_back(ok); });
        const Outcome outcome = run({j}, true);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_TRUE(j->isAborted());
        ASSERT_TRUE(outcome.bytesNeeded.has_value());
        // Either 0 or 10: the good file has 10 bytes, and its length may or may not have been
        // added by the time the bad reply ends the count.
        EXPECT_LE(*outcome.bytesNeeded, 10);  // what was counted before the failure
        EXPECT_EQ(requestsFor("GET", "/good.bin") + requestsFor("GET", "/bad.bin"), 0u);
        EXPECT_TRUE(results.empty());  // an aborted job is not reported as a success
        EXPECT_FALSE(std::filesystem::exists(files() / "bad.bin"));
    }
    EXPECT_TRUE(engine::Log::contains("Cannot count the bytes of " + server.url("/bad.bin"), engine::LogLevel::Error));
}

// The counterpart of the counting failures: a reply with an error status proves that the server
// works, so the job fails without being aborted and goes on with its other files.
TEST_F(StreamToStorageTest, AFileTheServerDoesNotHaveFailsAloneAndTheOthersArrive) {
    // An HTTP error status is a fault of that file: it is named with its status (the token
    // masked), its old copy stays, and the other files of the job are fetched.
    struct Case {
        const char* name;
        Reply head;
        Reply get;
    };
    const std::vector<Case> cases = {
        {"HEAD and GET 404", Reply{.status = 404}, Reply{.status = 404}},
        {"server error on the GET", Reply{.body = "12345"}, Reply{.status = 500, .body = "broken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log checks below must be met by this case alone, not by lines left from the one
        // before.
        engine::Log::clearCaptured();
        server.clearRoutes();
        device.write("files/gone.bin", "old copy");
        const std::string good = serve("/good.bin", "0123456789");
        server.route("GET", "/gone.bin", c.get);
        server.route("HEAD", "/gone.bin", c.head);  // the later route wins
        const std::string gone = server.url("/gone.bin?access_token=secret-token");
        // The first case has already fetched this file. Removing it makes its presence at the end
        // proof of a new download.
        std::filesystem::remove(files() / "good.bin");
        auto j = job({{files() / "gone.bin", at(gone)}, {files() / "good.bin", at(good)}}, true);
        const Outcome outcome = run({j}, true);
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(outcome.aborted);
        // A HEAD that answers 404 adds nothing, which leaves the 10 bytes of good.bin. In the
        // second case the HEAD announces the 5 bytes of "12345" and only the GET fails, so the
        // need is 15.
        EXPECT_EQ(outcome.bytesNeeded, c.head.status == 404 ? 10 : 15);
        EXPECT_TRUE(j->isMissingFilesOnly());
        // The list carries the masked URL, while the stamp looked up below is keyed by the full
        // URL with its token.
        EXPECT_EQ(j->missingFiles(), std::vector<std::string>{server.url("/gone.bin?access_token=***")});
        EXPECT_EQ(FileSystem::readText(files() / "good.bin"), "0123456789");
        EXPECT_EQ(FileSystem::readText(files() / "gone.bin"), "old copy");
        EXPECT_EQ(prefs().getString(gone), "");
        EXPECT_TRUE(engine::Log::contains("Download failed: " + server.url("/gone.bin?access_token=***") + ": HTTP/1.1 " +
                                              std::to_string(c.get.status),
                                          engine::LogLevel::Error));
        EXPECT_FALSE(engine::Log::contains("secret-token"));
    }
}

// A plain file stands where the target's folder should be, so creating the folder fails. That is a
// local fault of one file: the job fails, but it is not aborted and good.bin still arrives.
TEST_F(StreamToStorageTest, AFileWhoseFolderCannotBeMadeFailsAloneNamingTheFile) {
    const std::string good = serve("/good.bin", "0123456789");
    const std::string blocked = serve("/blocked.bin", "abc");
    device.write("files/blocker", "a file where a folder should be");
    const auto target = files() / "blocker" / "blocked.bin";
    const Outcome outcome = run({job({{target, at(blocked)}, {files() / "good.bin", at(good)}}, true)}, true);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_EQ(FileSystem::readText(files() / "good.bin"), "0123456789");
    EXPECT_TRUE(engine::Log::contains("Download failed: " + blocked + ": Cannot write " + target.string(),
                                      engine::LogLevel::Error));
    // The folder has to be made before the request goes out, so no body is fetched that could not
    // be written. A HEAD for the file is allowed, as the bytes are counted first.
    for (const auto& r : server.requests()) EXPECT_FALSE(r.method == "GET" && r.path == "/blocked.bin");
    EXPECT_FALSE(partsUnderWay());
}

// A dropped connection, unlike an error status, ends the whole job. The first file fails after a
// delay while the second is still under way, so the test meets a download that really has to be
// cancelled and cleaned up.
TEST_F(StreamToStorageTest, ABrokenConnectionCancelsTheOtherFilesAndKeepsTheirOldCopies) {
    failGet("/first.bin", 5000, Reply{.delay = 300ms, .fault = Fault::Drop});
    const std::string second = content(4'000'000, 's');
    served.write("second.bin", second);
    // The stall keeps this body incomplete until the first file drops. If it arrived earlier there
    // would be nothing to cancel and its old copy would be replaced.
    server.route("GET", "/second.bin", Reply{.file = "second.bin", .fault = Fault::Stall});
    server.route("HEAD", "/second.bin", Reply{.file = "second.bin"});
    const auto firstFile = files() / "first.bin";
    const auto secondFile = files() / "second.bin";
    device.write("files/first.bin", "old first");
    device.write("files/second.bin", "old second");
    std::vector<bool> results;
    auto j = job({{firstFile, at(server.url("/first.bin"))}, {secondFile, at(server.url("/second.bin"))}}, true,
                 [&](Job&, bool ok) { results.push_back(ok); });

    // Started without waiting for the end, so that the state halfway can be looked at; finish()
    // then brings the job to its result.
    auto outcome = start({j});
    // The second file is on its way in the temporary folder, never under its own name.
    ASSERT_TRUE(engine->runUntil([&] { return partsUnderWay(); }, 10));
    EXPECT_EQ(FileSystem::readText(secondFile), "old second");
    ASSERT_TRUE(finish(*outcome));
    EXPECT_FALSE(outcome->success);
    EXPECT_TRUE(outcome->aborted);
    // An abort during the downloads reports false once, whereas an abort during the count calls no
    // result callback at all.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(partsUnderWay());
    EXPECT_EQ(FileSystem::readText(firstFile), "old first");
    EXPECT_EQ(FileSystem::readText(secondFile), "old second");
    // A stamp here would make the old copy look up to date at the next check.
    EXPECT_EQ(prefs().getString(server.url("/second.bin")), "");
    EXPECT_TRUE(engine::Log::contains("Download failed: " + server.url("/first.bin"), engine::LogLevel::Error));
}

// Three ways in which a body does not arrive as announced. The HEAD gives the right length each
// time, so the count passes and the fault is met during the download. The target does not exist
// beforehand, and neither a file, a part nor either of the two stamps may remain.
TEST_F(StreamToStorageTest, BrokenBodiesLeaveNoFileAndNoStamp) {
    const std::string body = content(200'000, 'b');
    const std::vector<std::pair<const char*, Fault>> faults = {
        {"cut short", Fault::CutShort}, {"longer length announced", Fault::WrongContentLength}, {"dropped", Fault::Drop}};
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        server.clearRoutes();
        failGet("/broken.bin", body.size(), Reply{.body = body, .fault = fault});
        const auto file = files() / "broken.bin";
        const Outcome outcome = run({job({{file, at(server.url("/broken.bin"))}}, true)});
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(partsUnderWay());
        EXPECT_TRUE(engine::Log::contains("Download failed: " + server.url("/broken.bin"), engine::LogLevel::Error));
        EXPECT_EQ(prefs().getString(server.url("/broken.bin")), "");
        EXPECT_EQ(prefs().getString(StreamToStorageJob::FullPathOf(file)), "");
    }
}

// The new body collects in a temporary part and takes the place of the old file only once it is
// complete. The test aborts halfway, then downloads again to show that the abort does not get in
// the way of a later job.
TEST_F(StreamToStorageTest, AnOldFileStaysWholeUntilTheNewOneHasArrived) {
    const auto file = files() / "route/map.bin";
    device.write("files/route/map.bin", "old complete file");
    const std::string fresh = content(3'000'000, 'n');
    served.write("route/map.bin", fresh);
    server.route("GET", "/route/map.bin", Reply{.file = "route/map.bin", .fault = Fault::Stall});
    server.route("HEAD", "/route/map.bin", Reply{.file = "route/map.bin"});
    auto outcome = start({job({{file, at(server.url("/route/map.bin"))}}, true)});
    ASSERT_TRUE(engine->runUntil([&] { return partsUnderWay(); }, 10));
    // Some further steps with the part already there: data that keeps coming in must not reach the
    // old file either.
    engine->step(5);
    EXPECT_EQ(FileSystem::readText(file), "old complete file");
    manager->Abort();
    ASSERT_TRUE(finish(*outcome));
    EXPECT_TRUE(outcome->aborted);
    EXPECT_FALSE(partsUnderWay());
    // A cancelled refresh leaves the old file and its stamp as they were.
    engine->step(3);
    EXPECT_EQ(FileSystem::readText(file), "old complete file");

    // With the stalling routes gone the server answers from its served folder, so the same URL now
    // delivers the whole body.
    server.clearRoutes();
    EXPECT_TRUE(run({job({{file, at(server.url("/route/map.bin"))}}, true)}).success);
    EXPECT_EQ(FileSystem::readText(file), fresh);
}

// Progress is one figure over both jobs, weighted by bytes, and must not fall when a file listed
// later arrives first. If all requests go out together, the delays make the replies start in the
// order 1, 3, 2, 0.
TEST_F(StreamToStorageTest, RepliesArrivingOutOfOrderStillGiveOneRisingProgress) {
    StreamToStorageJob::FileList list;
    const std::vector<std::chrono::milliseconds> delays = {600ms, 0ms, 300ms, 100ms};
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const std::string path = "/poi/" + std::to_string(i) + ".jpg";
        // The sizes differ, 50,000 to 200,000 bytes, and each file has its own seed character.
        served.write(path.substr(1), content(50'000 * (i + 1), static_cast<char>('0' + i)));
        server.route("GET", path, Reply{.file = path.substr(1), .delay = delays[i]});
        server.route("HEAD", path, Reply{.file = path.substr(1)});
        list.emplace_back(files() / path.substr(1), at(server.url(path)));
    }
    auto first = job({list[0], list[1]});
    auto second = job({list[2], list[3]});
    const Outcome outcome = run({first, second}, true);
    // 50,000 + 100,000 + 150,000 + 200,000 = 500,000 bytes over the two jobs together.
    EXPECT_EQ(outcome.bytesNeeded, 50'000 * (1 + 2 + 3 + 4));
    EXPECT_TRUE(outcome.success);
    downloadtest::expectRisingTo100(outcome.progress);
    for (const auto& [file, wrapper] : list) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

// The file is there and its date is unknown, so both request lists are empty. The job is driven
// directly, without the manager's run, to show that it finishes by itself.
TEST_F(StreamToStorageTest, AJobWithNothingToFetchSucceedsAtOnce) {
    const auto file = files() / "here.txt";
    device.write("files/here.txt", "here");
    std::vector<bool> results;
    auto j = job({{file, at(server.url("/here.txt"))}}, false, [&](Job&, bool ok) { results.push_back(ok); });
    j->GetBytes([](bool ok, std::int64_t bytes) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(bytes, 0);
    });
    j->Send();
    // Checked right after Send() with no engine step between, so the job has to complete inside
    // that call; waiting for a reply that never comes would leave it hanging.
    EXPECT_TRUE(j->isDone());
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace

namespace {

// Each length fits in a signed 64-bit number on its own, with 807 to spare below
// 9223372036854775807, but their sum does not. The addition has to be checked beforehand: a
// wrapped sum would be negative and spoil the progress.
TEST_F(StreamToStorageTest, AByteSumThatDoesNotFitFailsTheCountWithoutWrapping) {
    const std::string huge = "9223372036854775000";  // near 2^63
    for (const char* path : {"/huge-1.bin", "/huge-2.bin"}) {
        server.route("GET", path, Reply{.body = "x"});
        server.route("HEAD", path, Reply{.headers = {{"Content-Length", huge}}});
    }
    auto j = job({{files() / "huge-1.bin", at(server.url("/huge-1.bin"))},
                  {files() / "huge-2.bin", at(server.url("/huge-2.bin"))}},
                 true);
    const Outcome outcome = run({j}, true);
    EXPECT_TRUE(outcome.aborted);
    // Whatever was counted before the failure may remain, so only the sign is certain.
    EXPECT_GE(j->getByteCount(), 0);
    EXPECT_TRUE(engine::Log::contains("The byte count does not fit", engine::LogLevel::Error));
    EXPECT_EQ(requestsFor("GET", "/huge-1.bin") + requestsFor("GET", "/huge-2.bin"), 0u);
}

TEST_F(StreamToStorageTest, AServersUrlThatIsNotHttpIsAFileThatIsNotThere) {
    const auto secret = device.write("outside/secret.txt", "not for the server");
    const std::string good = serve("/good.bin", "0123456789");
    auto j = job({{files() / "stolen.txt", at("file://" + secret.string())}, {files() / "good.bin", at(good)}}, true);
    const Outcome outcome = run({j}, true);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_TRUE(j->isMissingFilesOnly());
    EXPECT_FALSE(std::filesystem::exists(files() / "stolen.txt"));
    EXPECT_EQ(FileSystem::readText(files() / "good.bin"), "0123456789");
    EXPECT_TRUE(engine::Log::contains("a server's URL must be http or https", engine::LogLevel::Warning));
}

// A job succeeds only when its results are stored as well. For files these are the stamps, for the
// preference job the reply itself, and both report false through the same callback.
TEST_F(StreamToStorageTest, AFailedPreferenceWriteFailsTheJob) {
    // A store that does not open refuses every write.
    device.write("prefs.db", std::string(4096, 'g'));
    const std::string file = serve("/a.bin", "abc");
    const std::string reply = serve("/reply.json", "{}");
    std::vector<bool> results;
    auto record = [&](Job&, bool ok) { results.push_back(ok); };
    // The new variable is already in scope in its own initializer and hides the fixture's files(),
    // hence the this->.
    const Outcome files = run({job({{this->files() / "a.bin", at(file)}}, true, record)});
    const Outcome replies = run({std::make_shared<PlayerPrefsJob>(manager, std::vector<engine::Uri>{engine::Uri(reply)},
                                                                  record)});
    EXPECT_FALSE(files.success);
    EXPECT_FALSE(replies.success);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(engine::Log::contains("Cannot store the download stamps of " + file, engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("Cannot store the reply of " + reply, engine::LogLevel::Error));
}

}  // namespace
