// A client killed in the middle of a large batch leaves nothing partial under a file's own
// name, a sound preference database, and a batch that completes when it is run again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "engine/core/FileSystem.h"
#include "engine/core/Uri.h"
#include "networkingcore/Extensions.h"
#include "tests/networkingcore/ClientProcess.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PartialDownloads.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using RerivavOveda::NetworkingCore::Misc::Extensions;
using testsupport::Fault;
using testsupport::Reply;

constexpr int kFiles = 60;
constexpr int kStalled = 8;  // the last files stall halfway until the client is killed

// Builds the bytes of file i from a seeded 32-bit generator, so the expected content can be worked
// out again wherever it is compared. Sizes grow by 64 KiB and start over after 24 files: file 0
// has 64 KiB, file 23 has 1536 KiB and file 24 has 64 KiB again. The seed multiplier is odd, so no
// two files share a seed and files of equal size still differ.
std::string fileContent(int i) {
    std::string s(static_cast<std::size_t>(64 * 1024 * (1 + i % 24)), '\0');
    std::uint32_t x = 2654435761u * static_cast<std::uint32_t>(i + 1);
    for (auto& c : s) {
        // Unsigned arithmetic wraps at 32 bits. The top byte is the one used because the low bits
        // of such a generator repeat after short cycles.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::string path(int i) { return "/route/file-" + std::to_string(i) + ".bin"; }

// Gives "ok" for a sound database. A file that cannot be opened or queried leaves the initial
// text, so comparing with "ok" covers that case too. Opening read-only keeps the check from
// creating a missing database.
std::string integrityCheck(const std::filesystem::path& db) {
    sqlite3* handle = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // The text belongs to the statement, so it has to be copied before this call. Finalize and
        // close both accept null, which lets them run after a failed prepare or open as well.
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return result;
}

// A missing database and a missing row both give an empty string, which the test reads as "no
// stamp".
std::string storedValue(const std::filesystem::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    std::string value;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return value;
}

// Counts GETs by exact path among the requests recorded since the last clearRequests(); a HEAD for
// the same file does not count.
std::size_t getsFor(const testsupport::FixtureServer& server, const std::string& p) {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.method == "GET" && r.path == p ? 1 : 0;
    return n;
}

TEST(CrashRecoveryTest, AKilledBatchLeavesNothingPartialAndCompletesWhenRepeated) {
    testsupport::TempDir served{"quon-crash-served"};
    testsupport::TempDir device{"quon-crash-device"};
    // A thread per connection the client opens at once (one per file), as a real server has.
    testsupport::FixtureServer server{served.path(), 2 * kFiles};
    for (int i = 0; i < kFiles; ++i) served.write(path(i).substr(1), fileContent(i));
    // Files 52 to 59 hang on GET, while their HEAD is answered without the fault.
    for (int i = kFiles - kStalled; i < kFiles; ++i) {
        server.route("GET", path(i), Reply{.file = path(i).substr(1), .fault = Fault::Stall});
        server.route("HEAD", path(i), Reply{.file = path(i).substr(1)});
    }
    ASSERT_TRUE(server.start());
    const std::string base = server.url("");
    const auto mirror = [&](int i) { return Extensions::ToLocalFile(engine::Uri(server.url(path(i))), device / "files"); };
    const auto log = device / "client.log";
    // Both runs use the same folder, base URL and file count, so the second one starts from
    // whatever the killed one left behind.
    const auto startClient = [&] {
        return clientprocess::spawn(QUON_DOWNLOAD_CLIENT, {device.path().string(), base, std::to_string(kFiles)}, log);
    };

    // Killed once the stalled files are halfway in.
    const pid_t first = startClient();
    ASSERT_GT(first, 0);
    // The steady clock keeps the 60 seconds independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + 60s;
    bool midway = false;
    while (!midway && std::chrono::steady_clock::now() < until) {
        midway = testsupport::PartialDownloads::holding(device.path(), 1) >= static_cast<std::size_t>(kStalled);
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(midway) << engine::FileSystem::readText(log).value_or("");
    // SIGKILL cannot be caught, so the client gets no chance to tidy up or flush anything.
    ASSERT_EQ(kill(first, SIGKILL), 0);
    // Reaping the child also makes sure it has ended before its files and database are read.
    ASSERT_EQ(waitpid(first, nullptr, 0), first);

    const auto prefsDb = device / "prefs.db";
    EXPECT_EQ(integrityCheck(prefsDb), "ok");
    int present = 0;
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(path(i));
        const auto file = mirror(i);
        // Stamps are stored under the file's full URL, not under its local path.
        const std::string stamp = storedValue(prefsDb, server.url(path(i)));
        if (!std::filesystem::exists(file)) {
            EXPECT_EQ(stamp, "");  // no stamp without its file
            continue;
        }
        // Counts the files that survived the kill whole; the request count at the end is derived
        // from it.
        ++present;
        EXPECT_EQ(engine::FileSystem::readText(file), fileContent(i)) << "a partial file under its own name";
    }
    // These never received their last byte, so none of them may have reached its final name.
    for (int i = kFiles - kStalled; i < kFiles; ++i) EXPECT_FALSE(std::filesystem::exists(mirror(i)));
    EXPECT_LE(present, kFiles - kStalled);

    // Again, without the stalls: only what is missing is fetched, and the batch completes.
    server.clearRoutes();
    // Dropping the earlier requests makes the counts below belong to the second run alone.
    server.clearRequests();
    const pid_t second = startClient();
    ASSERT_GT(second, 0);
    ASSERT_EQ(clientprocess::waitForExit(second, 120s), 0) << engine::FileSystem::readText(log).value_or("");
    EXPECT_EQ(integrityCheck(prefsDb), "ok");
    EXPECT_TRUE(testsupport::PartialDownloads::of(device.path()).empty()) << "the killed run's leftovers are gone";
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(path(i));
        EXPECT_EQ(engine::FileSystem::readText(mirror(i)), fileContent(i));
        // A file renamed just before the kill may have missed its stamps; what was fetched now has them.
        if (getsFor(server, path(i)) > 0) {
            EXPECT_NE(storedValue(prefsDb, server.url(path(i))), "");
        }
    }
    std::size_t fetched = 0;
    for (int i = 0; i < kFiles; ++i) fetched += getsFor(server, path(i));
    // With 45 files present after the kill, this expects 15 GETs. Each missing file needs at least
    // one, as its content was checked above, so an exact total leaves no room for fetching a
    // surviving file again or a missing one twice.
    EXPECT_EQ(fetched, static_cast<std::size_t>(kFiles - present));
    server.stop();
}

}  // namespace
