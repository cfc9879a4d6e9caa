/*
 * Calls the static helpers of Extensions directly with literal inputs and checks both what they
 * return and what they log. The URL mapping tests expect either a path under the given folder or
 * an empty path together with a warning that names the reason. The log is state shared by the
 * tests, so those that read it clear the captured entries first and switch echoing off. The
 * remaining tests cover deleting files, dropping repeated keys from a range as it is walked, and
 * telling which URLs may be fetched.
 */
#include "networkingcore/Extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

using RerivavOveda::NetworkingCore::Misc::Extensions;

namespace {

std::filesystem::path localFileUnder(const std::filesystem::path& folder, const std::string& url) {
    return Extensions::ToLocalFile(engine::Uri(url), folder);
}

TEST(ToLocalFile, MapsThePathUnderTheFolderAndIgnoresHostAndQuery) {
    const std::filesystem::path folder = "/device/files";
    // Escapes stay as they are in the file name and a raw space is escaped, so "a%20b" and "a b"
    // lead to the same file. Dots inside a longer name such as "..hidden" are ordinary characters.
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"https://cdn.example.org/uploads/images/poi.png", "/device/files/uploads/images/poi.png"},
        {"https://other.example.net:8443/uploads/images/poi.png", "/device/files/uploads/images/poi.png"},
        {"https://cdn.example.org/uploads/images/poi.png?v=3&access_token=x", "/device/files/uploads/images/poi.png"},
        {"https://cdn.example.org/a%20b/c.png", "/device/files/a%20b/c.png"},
        {"https://cdn.example.org/a b/c.png", "/device/files/a%20b/c.png"},
        {"https://cdn.example.org/file.mp3#t=1", "/device/files/file.mp3"},
        {"file:///tmp/sample/route.js", "/device/files/tmp/sample/route.js"},
        // Extra leading slashes never make the result an absolute path of its own.
        {"https://cdn.example.org//etc/passwd", "/device/files/etc/passwd"},
        {"https://cdn.example.org/dots/..hidden/a...b", "/device/files/dots/..hidden/a...b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localFileUnder(folder, c.url), std::filesystem::path(c.expected)) << c.url;
    }
}

// Dot segments must be recognised in escaped form too: "%2e%2e" stands for "..", and
// "a%2f..%2fb.png" hides a whole segment between escaped slashes.
TEST(ToLocalFile, RefusesPathsThatCouldLeaveTheFolderAndSaysWhy) {
    engine::Log::setEcho(false);
    struct Case {
        const char* url;
        const char* reason;
    } cases[] = {
        {"https://cdn.example.org/../outside.png", "dot segment"},
        {"https://cdn.example.org/a/../../outside.png", "dot segment"},
        {"https://cdn.example.org/a/./b.png", "dot segment"},
        {"https://cdn.example.org/a/..", "dot segment"},
        {"https://cdn.example.org/%2e%2e/outside.png", "dot segment"},
        {"https://cdn.example.org/%2E%2e/outside.png", "dot segment"},
        {"https://cdn.example.org/a/.%2E/b.png", "dot segment"},
        {"https://cdn.example.org/a%2f..%2fb.png", "dot segment"},
        {"https://cdn.example.org/a\\..\\b.png", "back slash"},
        {"https://cdn.example.org/a%5cb.png", "back slash"},
        {"https://cdn.example.org/a%00.png", "NUL"},
        {"https://cdn.example.org/", "names no file"},
        {"https://cdn.example.org", "names no file"},
    };
    for (const auto& c : cases) {
        // Several cases expect the same reason, so without this a warning from an earlier URL
        // could satisfy a later one.
        engine::Log::clearCaptured();
        EXPECT_TRUE(localFileUnder("/device/files", c.url).empty()) << c.url;
        EXPECT_TRUE(engine::Log::contains(c.reason, engine::LogLevel::Warning)) << c.url;
    }
}

TEST(ToLocalFile, LogsThePathButNotTheQuery) {
    engine::Log::setEcho(false);
    engine::Log::clearCaptured();
    // A refused URL is used because the refusal is what writes the log entry; the token sits in
    // the query, the part that must not show up there.
    EXPECT_TRUE(localFileUnder("/device/files", "https://cdn.example.org/../x?access_token=secret").empty());
    EXPECT_TRUE(engine::Log::contains("/../x", engine::LogLevel::Warning));
    EXPECT_FALSE(engine::Log::contains("secret"));
}

TEST(ToLocalFile, UsesTheRunningEnginesPersistentDataFolder) {
    engine::Log::setEcho(false);
    engine::Log::clearCaptured();
    // Without a folder argument the target comes from the running engine; with none running the
    // result is empty, not a path relative to the working directory.
    EXPECT_TRUE(Extensions::ToLocalFile(engine::Uri("https://cdn.example.org/a.png")).empty());
    EXPECT_TRUE(engine::Log::contains("no running engine", engine::LogLevel::Warning));

    testsupport::TempDir device;
    // Declared after the folder, so the engine is destroyed before the folder it works in.
    engine::Engine running(device.path());
    EXPECT_EQ(Extensions::ToLocalFile(engine::Uri("https://cdn.example.org/a/b/c.png")),
              running.application().persistentDataPath() / "a" / "b" / "c.png");
}

// The result tells whether a file was really removed, so a second call on the same path gives
// false, as does an empty path.
TEST(DeleteIfExists, DeletesFilesOnly) {
    testsupport::TempDir dir;
    auto file = dir.write("a/b.txt", "x");
    EXPECT_TRUE(Extensions::DeleteIfExists(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(Extensions::DeleteIfExists(file));
    EXPECT_FALSE(Extensions::DeleteIfExists({}));
    // A folder is not a file: it stays, even when empty.
    EXPECT_FALSE(Extensions::DeleteIfExists(dir / "a"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a"));
}

// Keys may repeat while names tell the entries apart, which shows which of two equal keys was
// kept.
struct Item {
    int key;
    std::string name;
};

// The forwarding reference accepts temporaries as well as named ranges, including one whose
// begin() is not const.
std::vector<std::string> names(auto&& range) {
    std::vector<std::string> out;
    for (const Item& item : range) out.push_back(item.name);
    return out;
}

TEST(DistinctBy, KeepsTheFirstOfEachKeyInSourceOrder) {
    std::vector<Item> empty;
    EXPECT_TRUE(names(Extensions::DistinctBy(empty, &Item::key)).empty());

    std::vector<Item> distinct = {{3, "c"}, {1, "a"}, {2, "b"}};
    EXPECT_EQ(names(Extensions::DistinctBy(distinct, &Item::key)), (std::vector<std::string>{"c", "a", "b"}));

    // The keys run 1, 2, 1, 3, 2, so the third and fifth items are dropped. The set of keys
    // already seen must not outlive a walk, or the second walk below would yield nothing.
    std::vector<Item> repeated = {{1, "a1"}, {2, "b1"}, {1, "a2"}, {3, "c1"}, {2, "b2"}};
    auto unique = Extensions::DistinctBy(repeated, [](const Item& i) { return i.key; });
    EXPECT_EQ(names(unique), (std::vector<std::string>{"a1", "b1", "c1"}));
    // A second walk starts afresh.
    EXPECT_EQ(names(unique), (std::vector<std::string>{"a1", "b1", "c1"}));
}

TEST(DistinctBy, IsComputedAsItIsWalked) {
    std::vector<Item> source = {{1, "a"}, {2, "b"}, {1, "c"}, {3, "d"}};
    int calls = 0;
    auto unique = Extensions::DistinctBy(source, [&](const Item& i) {
        ++calls;
        return i.key;
    });
    // Building the range must not touch the source. Reaching "a" then costs one key lookup and
    // reaching "b" one more, so nothing is read ahead of the iterator.
    EXPECT_EQ(calls, 0);
    auto it = unique.begin();
    EXPECT_EQ((*it).name, "a");
    EXPECT_EQ(calls, 1);
    ++it;
    EXPECT_EQ((*it).name, "b");
    EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

TEST(IsServerUrl, OnlyHttpAndHttpsAreFetchedAndTheRestIsLoggedMasked) {
    engine::Log::setEcho(false);
    engine::Log::clearCaptured();
    EXPECT_TRUE(Extensions::IsServerUrl("https://cdn.example.org/a.png"));
    EXPECT_TRUE(Extensions::IsServerUrl("HTTP://cdn.example.org/a.png"));
    // Besides other schemes this covers a nested one ("jar:file:") and text that has no scheme at
    // all.
    for (const char* url : {"file:///etc/passwd?access_token=secret", "jar:file:///app.apk!/assets/a.png",
                            "ftp://cdn.example.org/a.png", "not a url"}) {
        EXPECT_FALSE(Extensions::IsServerUrl(url)) << url;
    }
    // The token's value is replaced by asterisks while the rest of the URL stays readable in the
    // warning.
    EXPECT_TRUE(engine::Log::contains("Not fetching \"file:///etc/passwd?access_token=***\"", engine::LogLevel::Warning));
    EXPECT_FALSE(engine::Log::contains("secret"));
    engine::Log::setEcho(true);
}

}  // namespace
