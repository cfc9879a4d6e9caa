// The folder sync against a fixture server that plays a bucket's virtual host: the bucket
// URL, listings that do not read, keys that would leave the folder, times that do not read,
// and paging.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "networkingcore/HttpHelpers.h"
#include "networkingcore/StreamToStorageJob.h"
#include "tests/networkingtoolkit/FolderSyncFixture.h"
#include "tests/support/FixtureServer.h"

namespace foldersynctest {
namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::HttpHelpers;

constexpr const char* kBucket = "quon-content";

// Only the key is needed in most tests; the fixed default time lets a test vary one entry's time
// and leave the others alone.
struct Object {
    std::string key;
    std::string lastModified = "2026-12-01T10:00:00.000Z";
};

// A listing page in the service's namespace.
std::string listing(const std::vector<Object>& objects, bool truncated = false) {
    // Keys and times go into the XML unescaped. A test can therefore pass character references
    // such as &#7; and have the reader decode them, but a bare ampersand or angle bracket would
    // break the page.
    std::string out = R"(<?xml version="1.0" encoding="UTF-8"?><ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">)";
    out += fmt::format("<Name>{}</Name><Prefix></Prefix><Marker></Marker><MaxKeys>1000</MaxKeys><IsTruncated>{}</IsTruncated>",
                       kBucket, truncated ? "true" : "false");
    for (const Object& o : objects) {
        // The size is 4 whatever the object holds: a-1 has three bytes and its download is still
        // expected to succeed.
        out += fmt::format("<Contents><Key>{}</Key><LastModified>{}</LastModified><Size>4</Size></Contents>", o.key,
                           o.lastModified);
    }
    return out + "</ListBucketResult>";
}

class AWSFolderSyncTest : public FolderSyncTest {
protected:
    void SetUp() override {
        FolderSyncTest::SetUp();
        // The server must be running before its port goes into the storage domain below.
        ASSERT_TRUE(server.start());
        // libcurl takes every *.localhost name to 127.0.0.1, where the fixture server ignores the host.
        useStorageDomain(fmt::format("localhost:{}", server.port()));
    }
    void TearDown() override {
        FolderSyncTest::TearDown();  // the engine's connections end first
        server.stop();
    }

    void list(const std::vector<Object>& objects, bool truncated = false) {
        // Answers the request without a marker, which is the first page. Tests call this again to
        // change what the next run sees.
        server.route("GET", "/", "", testsupport::Reply{.body = listing(objects, truncated), .contentType = "application/xml"});
    }
    // Serves the object under its encoded key.
    void object(const std::string& key, const std::string& content) {
        server.route("GET", "/" + HttpHelpers::UrlEncode(key, true), testsupport::Reply{.body = content});
        server.route("HEAD", "/" + HttpHelpers::UrlEncode(key, true), testsupport::Reply{.body = content});
    }
    std::string objectUrl(const std::string& key) const {
        return AWSFolderSync::ObjectUrl(AWSFolderSync::BucketUrl(kBucket), key);
    }

    // Declared before the server because members are initialised in this order and the server is
    // given this folder's path.
    testsupport::TempDir served{"quon-foldersync-served"};
    testsupport::FixtureServer server{served.path()};
};

TEST_F(AWSFolderSyncTest, TheBucketUrlNamesTheRegionAndTheDomain) {
    // The region is static state shared with the other tests, so it is saved here and put back
    // after the loop. The loop uses non-fatal expectations, so a mismatch still reaches the
    // restore.
    const std::string region = AWSFolderSync::AWS_S3_REGION;
    useStorageDomain("amazonaws.com");
    // An empty region and us-east-1, in any letter case, give the plain s3 host. Another region is
    // appended to it, as in s3-eu-west-1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"eu-west-1", "http://b.s3-eu-west-1.amazonaws.com/"},
        {"", "http://b.s3.amazonaws.com/"},
        {"us-east-1", "http://b.s3.amazonaws.com/"},
        {"US-East-1", "http://b.s3.amazonaws.com/"},
    };
    for (const auto& [name, url] : cases) {
        AWSFolderSync::AWS_S3_REGION = name;
        EXPECT_EQ(AWSFolderSync::BucketUrl("b"), url) << name;
    }
    AWSFolderSync::AWS_S3_REGION = region;
    useStorageDomain("localhost:8080");
    EXPECT_EQ(AWSFolderSync::BucketUrl("b"), "http://b.s3-eu-west-1.localhost:8080/");
    // Slashes stay as separators while the other special characters are percent-encoded. The
    // accented letter becomes its two UTF-8 bytes, %C3%A9, and the plus sign becomes %2B so that
    // it cannot be taken for a blank.
    EXPECT_EQ(AWSFolderSync::ObjectUrl("http://b/", "media/a b+c%d?e#f/caf\xC3\xA9.png"),
              "http://b/media/a%20b%2Bc%25d%3Fe%23f/caf%C3%A9.png");
}

TEST_F(AWSFolderSyncTest, AListingThatCannotBeFetchedOrReadFailsTheSync) {
    // A well-formed page to damage below. Its last 44 characters are the second entry's size and
    // the two closing tags, so removing 40 stops inside the opening Size tag. The first entry is
    // still whole, and must not be accepted on its own.
    const std::string cut = listing({{"media/a.png"}, {"media/b.png"}});
    struct Case {
        const char* name;
        testsupport::Reply reply;
        const char* logged;
    };
    // The first three replies deliver a body that is no listing and must be logged as unreadable;
    // the last two deliver no usable reply and must be logged as not fetched.
    const std::vector<Case> cases = {
        {"400, stored as {}", {.status = 400, .body = "<Error><Code>InvalidRequest</Code></Error>"}, "could not be read"},
        {"an HTML page", {.body = "<html><body><h1>Welcome</h1></body></html>", .contentType = "text/html"}, "could not be read"},
        {"a cut body", {.body = cut.substr(0, cut.size() - 40)}, "could not be read"},
        {"500", {.status = 500, .body = "oops"}, "could not be fetched"},
        {"a dropped connection", {.body = cut, .fault = testsupport::Fault::Drop}, "could not be fetched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or a message from the case before could satisfy the check.
        engine::Log::clearCaptured();
        server.route("GET", "/", "", c.reply);
        const SyncRun run = this->run(kBucket, "media");
        // A failed listing must still end the run and report back, rather than leave the caller
        // waiting.
        EXPECT_TRUE(run.completed);
        EXPECT_FALSE(run.success);
        EXPECT_EQ(run.jobs, 0u);
        EXPECT_TRUE(engine::Log::contains(c.logged, engine::LogLevel::Error));
    }
    EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(AWSFolderSyncTest, KeysThatWouldLeaveTheFolderAreSkipped) {
    // The rule works on path segments, not on where the path ends up: media/./dot.png and
    // media/a//b.png would stay inside the folder and are skipped all the same. In
    // media//etc/quon-x the part after the folder starts with a slash and would read as an
    // absolute path.
    list({{"media/../escaped.png"},
          {"media//etc/quon-x"},
          {"media/a/../../b.png"},
          {"media/bell&#7;/..&#10;/../x.png"},
          {"media/./dot.png"},
          {"media/a//b.png"},
          {"media/ok.png"},
          {"media/sub/kept.png"},
          {"media/"},
          {"mediaX/c.png"}});
    // Only the two acceptable keys have content to serve, and the batch must succeed with just
    // these.
    object("media/sub/kept.png", "kept");
    object("media/ok.png", "okay");
    const SyncRun run = this->run(kBucket, "media");
    ASSERT_TRUE(run.success);
    EXPECT_TRUE(run.batchSuccess);
    EXPECT_FALSE(run.batchAborted);
    // The keys appear with their character references decoded to raw control characters. The entry
    // for the folder itself, media/, is in the listing but has no decision.
    const std::map<std::string, std::string> expected = {
        {"media/../escaped.png", "skipped (outside the folder)"},
        {"media//etc/quon-x", "skipped (outside the folder)"},
        {"media/a/../../b.png", "skipped (outside the folder)"},
        {"media/bell\x07/..\n/../x.png", "skipped (outside the folder)"},
        {"media/./dot.png", "skipped (outside the folder)"},
        {"media/a//b.png", "skipped (outside the folder)"},
        {"media/ok.png", "new"},
        {"media/sub/kept.png", "new"},
        {"mediaX/c.png", "skipped (outside the folder)"},
    };
    EXPECT_EQ(run.decisions(), expected);
    EXPECT_EQ(local("ok.png"), "okay");
    EXPECT_EQ(local("sub/kept.png"), "kept");
    EXPECT_FALSE(std::filesystem::exists(device.path() / "escaped.png"));
    EXPECT_FALSE(std::filesystem::exists(device.path() / "b.png"));
    EXPECT_FALSE(std::filesystem::exists(target() / "etc"));
    // Logged with its control characters escaped.
    EXPECT_TRUE(engine::Log::contains("media/bell\\x07/..\\x0a/../x.png", engine::LogLevel::Warning));
}

TEST_F(AWSFolderSyncTest, TimesThatDoNotReadLeadToADownload) {
    list({{"media/a.png"}, {"media/b.png"}});
    object("media/a.png", "a-1");
    object("media/b.png", "b-1");
    // The first run leaves both files and their stamps in place, so the second run is about
    // comparing times and not about missing files.
    ASSERT_TRUE(run(kBucket, "media").batchSuccess);

    list({{"media/a.png", "last tuesday"}, {"media/b.png"}});
    object("media/a.png", "a-2");
    object("media/b.png", "b-2");
    // Here the stored stamp is the unreadable side, while for a.png it is the listed time. It is
    // set after the first run, which stores a stamp of its own.
    prefs().setString(objectUrl("media/b.png"), "not a stamp");
    const SyncRun again = run(kBucket, "media");
    ASSERT_TRUE(again.success);
    // Neither pair of times can be compared, and both objects are fetched again rather than taken
    // as up to date.
    EXPECT_EQ(again.decisions(), (std::map<std::string, std::string>{{"media/a.png", "changed"}, {"media/b.png", "changed"}}));
    EXPECT_EQ(local("a.png"), "a-2");
    EXPECT_EQ(local("b.png"), "b-2");
    EXPECT_TRUE(engine::Log::contains("last tuesday", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains(" / not a stamp", engine::LogLevel::Error));
}

TEST_F(AWSFolderSyncTest, PagesAreFollowedUntilTheFolderEnds) {
    // Page one ends inside the folder; page two (from its last key) past it: no third.
    list({{"a/first.png"}, {"media/a b.png"}}, true);
    // This page also claims to be truncated, so the flag alone would ask for a third. Its last
    // key, other/x.png, sorts after everything under media/, which is why the sync can stop.
    server.route("GET", "/", "marker=media%2Fa%20b.png",
                 testsupport::Reply{.body = listing({{"media/z.png"}, {"other/x.png"}}, true)});
    object("media/a b.png", "ab");
    object("media/z.png", "z");
    const SyncRun run = this->run(kBucket, "media");
    ASSERT_TRUE(run.success);
    EXPECT_TRUE(run.batchSuccess);
    EXPECT_EQ(run.report.pages, 2);
    EXPECT_EQ(local("a b.png"), "ab");
    EXPECT_EQ(local("z.png"), "z");
    std::size_t listings = 0;
    // Object downloads are GET requests too, so only those for the root path count as listings.
    // The conditional applies to the whole test before the addition.
    for (const auto& request : server.requests()) listings += request.method == "GET" && request.path == "/" ? 1 : 0;
    EXPECT_EQ(listings, 2u);
    // Each page is stored under its own URL.
    EXPECT_TRUE(prefs().hasKey(AWSFolderSync::BucketUrl(kBucket)));
    EXPECT_TRUE(prefs().hasKey(AWSFolderSync::BucketUrl(kBucket) + "?marker=media%2Fa%20b.png"));
}

TEST_F(AWSFolderSyncTest, APageThatDoesNotAdvanceFailsTheSync) {
    list({{"media/a.png"}}, true);
    // The page after media/a.png ends at media/a.png again and still claims more. Following it
    // would request the same marker without end.
    server.route("GET", "/", "marker=media%2Fa.png", testsupport::Reply{.body = listing({{"media/a.png"}}, true)});
    const SyncRun run = this->run(kBucket, "media");
    EXPECT_FALSE(run.success);
    // The first page held a valid new object, but no job may start until the whole listing has
    // been followed.
    EXPECT_EQ(run.jobs, 0u);
    EXPECT_TRUE(engine::Log::contains("is truncated but does not go past media/a.png", engine::LogLevel::Error));

    // An empty page has no last key to continue from, so a truncated one cannot be followed
    // either.
    list({}, true);  // truncated and empty
    EXPECT_FALSE(this->run(kBucket, "media").success);
}

TEST_F(AWSFolderSyncTest, ABucketNameCannotChangeTheHost) {
    // Placed in front of the storage domain, these would end the host early at a slash, turn the
    // first part into user information, leave an empty label or add a port.
    for (const std::string name : {"evil.example/x?", "a@b", "", "b:80"}) {
        const SyncRun run = this->run(name, "media");
        EXPECT_FALSE(run.success) << name;
    }
    // The names are refused before a request is made, so the fixture server sees none.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace foldersynctest
