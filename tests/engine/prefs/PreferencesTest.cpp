/*
 * Exercises the SQLite-backed Preferences store through its own interface and, beside it, through
 * raw SQLite handles and plain file reads. Each test works in a fresh temporary directory, and
 * many close one Preferences object and open another on the same path to prove that data reached
 * the disk. Errors are observed through the captured log, which the fixture clears before each
 * test. The hardest cases are damaged files, a competing writer and a child process killed while
 * it writes.
 */
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Preferences;

namespace {

// Gives each test its own directory. db_ lies in a "device" subdirectory that SetUp does not
// create, so tests that open it directly also rely on Preferences making the missing parent.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a mutable
        // string and is copied to dir_ only afterwards.
        std::string pattern = (fs::temp_directory_path() / "quon-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        db_ = dir_ / "device" / "prefs.db";
        Log::setEcho(false);
        Log::clearCaptured();
    }
    void TearDown() override {
        Log::setEcho(true);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    static std::string readFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const fs::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::size_t errorLines() {
        std::size_t n = 0;
        // The comparison yields 0 or 1, so the sum counts the entries at error level.
        for (const auto& e : Log::captured()) n += e.level == LogLevel::Error;
        return n;
    }

    // Runs a query on the raw file, outside the class under test.
    static std::vector<std::string> rawQuery(const fs::path& file, const char* sql) {
        // Each row becomes one string with its columns joined by "|", for example
        // "i|int|3|integer", and an SQL NULL is written as "NULL". Text is read as a C string, so
        // a value with an embedded zero byte would appear cut short here.
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        // Without SQLITE_OPEN_CREATE a missing file is an error, so a query cannot create the
        // database it is meant to inspect.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    fs::path dir_;
    fs::path db_;
};

// A key holds one entry of one kind, text or integer. A read of the wrong kind behaves like a
// missing key and returns the caller's default, while hasKey ignores the kind. The final check on
// errorLines shows that neither misses nor mismatched reads count as errors.
TEST_F(PreferencesTest, TextAndIntegerKindsAreDistinct) {
    Preferences prefs(db_);
    ASSERT_TRUE(prefs.isOpen()) << prefs.lastError();

    EXPECT_EQ(prefs.getString("missing", "fallback"), "fallback");
    EXPECT_EQ(prefs.getInt("missing", 7), 7);
    EXPECT_FALSE(prefs.hasKey("missing"));

    EXPECT_TRUE(prefs.setString("name", "Amsterdam"));
    EXPECT_TRUE(prefs.setInt("APP_DEBUG", 1));
    EXPECT_EQ(prefs.getString("name"), "Amsterdam");
    EXPECT_EQ(prefs.getInt("APP_DEBUG"), 1);

    // Reading the other kind gives the default; the key still exists.
    EXPECT_EQ(prefs.getInt("name", -3), -3);
    EXPECT_EQ(prefs.getString("APP_DEBUG", "none"), "none");
    EXPECT_TRUE(prefs.hasKey("name"));
    EXPECT_TRUE(prefs.hasKey("APP_DEBUG"));

    // Writing the other kind replaces the entry and its kind.
    EXPECT_TRUE(prefs.setInt("name", 42));
    EXPECT_EQ(prefs.getInt("name"), 42);
    EXPECT_EQ(prefs.getString("name", "gone"), "gone");

    EXPECT_TRUE(prefs.setInt("min", INT32_MIN));
    EXPECT_TRUE(prefs.setInt("max", INT32_MAX));
    EXPECT_EQ(prefs.getInt("min"), INT32_MIN);
    EXPECT_EQ(prefs.getInt("max"), INT32_MAX);

    EXPECT_TRUE(prefs.setString("empty", ""));
    EXPECT_TRUE(prefs.hasKey("empty"));
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(prefs.getString("empty", "default"), "");

    EXPECT_TRUE(prefs.deleteKey("name"));
    EXPECT_FALSE(prefs.hasKey("name"));
    // Deleting an absent key reports success: what counts is that the key is gone afterwards.
    EXPECT_TRUE(prefs.deleteKey("never-there"));
    EXPECT_TRUE(prefs.hasKey("APP_DEBUG"));

    EXPECT_TRUE(prefs.deleteAll());
    EXPECT_FALSE(prefs.hasKey("APP_DEBUG"));
    EXPECT_FALSE(prefs.hasKey("empty"));
    EXPECT_EQ(errorLines(), 0u);
}

// The entries with embedded zero bytes are built with explicit lengths (10 and 3), because the
// plain literal constructor would stop at the first zero. Reading through a second object after
// the first is destroyed shows that the bytes survive on disk and not just in memory.
TEST_F(PreferencesTest, KeysAndValuesAreStoredVerbatim) {
    // Keys are request URLs from outside; none of this may change what the SQL does.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"https://api.example.test/v2/routes?app=1&access_token=abc'); DROP TABLE prefs;--", "[1,2]"},
        {"key with \"quotes\" and 'apostrophes'", "value ' \" ; --"},
        {"/device/data/media/a b/ü.png", "12/22/2026 10:00:00"},
        {std::string("nul\0inside", 10), std::string("v\0w", 3)},
        {"", "empty key"},
    };
    {
        Preferences prefs(db_);
        for (const auto& [k, v] : entries) EXPECT_TRUE(prefs.setString(k, v));
    }
    Preferences again(db_);
    for (const auto& [k, v] : entries) {
        EXPECT_TRUE(again.hasKey(k)) << k;
        EXPECT_EQ(again.getString(k, "?"), v) << k;
    }
    // Five rows for five entries: no key was merged with another or cut to a shared prefix, and
    // the table is still there.
    EXPECT_EQ(rawQuery(db_, "SELECT count(*) FROM prefs"), std::vector<std::string>{"5"});
}

TEST_F(PreferencesTest, SeveralMegabyteValuesSurviveReopen) {
    std::string big(6 * 1024 * 1024, '\0');
    // 7919 leaves 15 when divided by 26, so the letters run a, p, e, ... through the whole
    // alphabet before repeating. A shifted or misplaced block is therefore likely to show up in
    // the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7919) % 26);
    {
        Preferences prefs(db_);
        ASSERT_TRUE(prefs.setString("https://host/route.json", big));
        ASSERT_TRUE(prefs.setInt("show_tutorial", 0));
    }
    Preferences prefs(db_);
    EXPECT_EQ(prefs.getString("https://host/route.json"), big);
    EXPECT_EQ(prefs.getInt("show_tutorial", 5), 0);
}

TEST_F(PreferencesTest, FileHasTheDocumentedLayout) {
    {
        Preferences prefs(db_);
        prefs.setString("t", "x");
        prefs.setInt("i", 3);
    }
    // typeof reports how SQLite stored the value, so this also proves that integers are not kept
    // as text.
    EXPECT_EQ(rawQuery(db_, "SELECT key, kind, value, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"i|int|3|integer", "t|text|x|text"}));
    // WAL mode is recorded in the database file, so a new raw connection reports it too.
    EXPECT_EQ(rawQuery(db_, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(rawQuery(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid"),
              (std::vector<std::string>{"key", "kind", "value"}));
}

// Both objects stay open throughout, so a value cached at open time or at an earlier read would
// make these checks fail. The last write also changes the kind of the entry as seen by the other
// connection.
TEST_F(PreferencesTest, TwoConnectionsSeeEachOthersWrites) {
    Preferences a(db_);
    Preferences b(db_);
    ASSERT_TRUE(a.isOpen());
    ASSERT_TRUE(b.isOpen());
    EXPECT_TRUE(a.setString("k", "from a"));
    EXPECT_EQ(b.getString("k"), "from a");
    EXPECT_TRUE(b.setInt("k", 2));
    EXPECT_EQ(a.getInt("k"), 2);
}

// Another writer holding the lock for a moment makes a setter wait, not fail.
TEST_F(PreferencesTest, WriterWaitsForAnotherConnectionsLock) {
    Preferences prefs(db_);
    ASSERT_TRUE(prefs.isOpen());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the open transaction holds it until the
    // thread commits about 300 ms later.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 'text', 'x')", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(prefs.setString("mine", "y")) << prefs.lastError();
    // The thread uses the raw handle, so it must finish before the handle is closed.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(prefs.getString("other"), "x");
    EXPECT_EQ(prefs.getString("mine"), "y");
}

// A damaged file must stay exactly as it was: no repair, no fresh database in its place.
TEST_F(PreferencesTest, CorruptFilesFailToOpenAndAreLeftUntouched) {
    // writeFile does not create directories, and here the damaged bytes are written before any
    // Preferences object opens the path.
    fs::create_directories(db_.parent_path());
    std::string garbage;
    // A repeatable byte pattern that starts 17, 148, 28 and stays within 0 to 250.
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 131 + 17) % 251);

    // A real database with enough rows to span many pages, cut in half.
    const fs::path real = dir_ / "real.db";
    {
        // The scope ends prefs before the file is read. In WAL mode recent pages can sit in a side
        // file until a checkpoint, which SQLite normally runs when the last connection closes;
        // copying earlier could miss most rows.
        Preferences prefs(real);
        for (int i = 0; i < 400; ++i) prefs.setString("https://host/item/" + std::to_string(i), std::string(900, 'x'));
    }
    std::string whole = readFile(real);
    ASSERT_GT(whole.size(), 100000u);

    // The cuts fail in different ways: half the file keeps a valid start but loses later pages,
    // the extra 1000 bytes leave a partial page at the end, and 100 bytes keep just the SQLite
    // file header.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage bytes", garbage},
        {"truncated database", whole.substr(0, whole.size() / 2)},
        {"truncated mid-page", whole.substr(0, whole.size() / 2 + 1000)},
        {"header only", whole.substr(0, 100)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(db_, bytes);
        // Cleared for each case, so that the count of one error line below belongs to this open
        // alone.
        Log::clearCaptured();
        {
            Preferences prefs(db_);
            EXPECT_FALSE(prefs.isOpen());
            EXPECT_NE(prefs.lastError().find(db_.string()), std::string::npos) << prefs.lastError();
            EXPECT_EQ(errorLines(), 1u);
            EXPECT_TRUE(Log::contains("Cannot open the preference database", LogLevel::Error));

            // A store that failed to open stays usable as an object: reads return the caller's
            // default, and writes and deletes return false.
            EXPECT_EQ(prefs.getString("https://host/item/1", "default"), "default");
            EXPECT_EQ(prefs.getInt("x", 9), 9);
            EXPECT_FALSE(prefs.hasKey("https://host/item/1"));
            EXPECT_FALSE(prefs.setString("a", "b"));
            EXPECT_FALSE(prefs.setInt("a", 1));
            EXPECT_FALSE(prefs.deleteKey("https://host/item/1"));
            EXPECT_FALSE(prefs.deleteAll());
        }
        // Compared after prefs is destroyed, so closing must leave the bytes alone as well.
        EXPECT_EQ(readFile(db_), bytes);
        EXPECT_FALSE(fs::exists(db_.string() + "-wal"));
    }
}

TEST_F(PreferencesTest, ADirectoryInPlaceOfTheFileIsAnError) {
    fs::create_directories(db_);
    Preferences prefs(db_);
    EXPECT_FALSE(prefs.isOpen());
    EXPECT_NE(prefs.lastError().find("directory"), std::string::npos);
    EXPECT_EQ(errorLines(), 1u);
}

// Reads what the pipe holds and collects the complete acknowledgement numbers; false at
// the end of the stream.
bool readAcks(int fd, std::string& pending, std::vector<int>& acks) {
    // One read may end in the middle of a number, so the unfinished tail stays in pending for the
    // next call. If "12\n1" arrives and then "3\n", the first call adds 12 and the second adds 13.
    // A read error also returns false.
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
        acks.push_back(std::stoi(pending.substr(0, nl)));
        pending.erase(0, nl + 1);
    }
    return true;
}

// Depends on i alone, so the parent can recompute what the child wrote. The filler runs from 0 to
// 96 x 40 = 3840 characters; i = 98 gives 40.
std::string valueFor(int i) { return "value-" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97) * 40, 'v'); }

// The child writes numbered keys and acknowledges each returned write on a pipe; it is
// killed mid-stream. Every acknowledged write must be there afterwards, in a sound file.
TEST_F(PreferencesTest, KilledWriterLosesNoAcknowledgedWrite) {
    {
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process.
        Preferences prefs(db_);
        ASSERT_TRUE(prefs.setString("before", "kept"));
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Preferences prefs(db_);
        for (int i = 0; i < 200000 && prefs.isOpen(); ++i) {
            // Every fifth number goes in as an integer; the checks at the end use the same rule to
            // pick the getter.
            bool ok = (i % 5 == 0) ? prefs.setInt("int/" + std::to_string(i), i) : prefs.setString("key/" + std::to_string(i), valueFor(i));
            if (!ok) break;
            std::string line = std::to_string(i) + "\n";
            // Sent only after the setter has returned true, so a number in the pipe stands for a
            // finished write. A line is at most 7 bytes, small enough for a pipe to take whole, so
            // the kill cannot leave half a number.
            if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
        }
        // _exit skips the exit handlers and static destructors inherited from the test process.
        _exit(0);
    }
    // While the parent held a write end, the pipe would never report its end and the draining loop
    // below would block forever.
    close(fds[1]);

    std::vector<int> acks;
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (acks.size() < 300 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // The one-second timeout lets the loop look at the deadline again even if the child sends
        // nothing.
        if (poll(&p, 1, 1000) > 0) readAcks(fds[0], pending, acks);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Had the child already exited by itself, the status would show a normal exit, and the test
    // would not have covered an interrupted write.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    // Acknowledgements still in the pipe count too; the writer is gone, so this ends.
    while (readAcks(fds[0], pending, acks)) {
    }
    close(fds[0]);
    ASSERT_GE(acks.size(), 300u);

    Preferences prefs(db_);
    ASSERT_TRUE(prefs.isOpen()) << prefs.lastError();
    EXPECT_EQ(prefs.getString("before"), "kept");
    for (std::size_t n = 0; n < acks.size(); ++n) {
        int i = acks[n];
        // The numbers must run 0, 1, 2, ... without a gap. A last write that was stored but not
        // acknowledged may exist and is not checked.
        ASSERT_EQ(i, static_cast<int>(n));
        if (i % 5 == 0) {
            ASSERT_EQ(prefs.getInt("int/" + std::to_string(i), -1), i);
        } else {
            ASSERT_EQ(prefs.getString("key/" + std::to_string(i)), valueFor(i)) << i;
        }
    }
    EXPECT_EQ(rawQuery(db_, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
