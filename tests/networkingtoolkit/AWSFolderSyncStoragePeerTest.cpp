// The folder sync against the storage peer (s3rver behind the signature-checking proxy):
// signed listings and downloads, the folder selection, the time comparison, odd keys,
// paging past 1,000 keys and a wrong secret.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "networkingcore/AWSIdentity.h"
#include "networkingcore/HttpHelpers.h"
#include "networkingcore/ListBucketResult.h"
#include "networkingcore/StringExtensions.h"
#include "tests/networkingtoolkit/FolderSyncFixture.h"
#include "tests/support/S3Peer.h"

namespace foldersynctest {
namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity;
using RerivavOveda::NetworkingCore::AWSUtilities::HttpHelpers;
using RerivavOveda::NetworkingCore::AWSUtilities::ListBucketResult;
using RerivavOveda::NetworkingCore::AWSUtilities::StringExtensions;
using testsupport::S3Peer;

// Each bucket keeps one kind of key out of the other listings. The peer lives for the whole suite,
// so objects stay in a bucket from one test to the next; the edge bucket is used by two tests.
constexpr const char* kEdgeBucket = "quon-sync-edges";
constexpr const char* kKeysBucket = "quon-sync-keys";
constexpr const char* kLargeBucket = "quon-sync-large";

// The access key is the peer's in every case and only the secret varies, so a test can sign
// wrongly under a key the peer knows.
std::shared_ptr<AWSIdentity> identity(const std::string& secret) {
    auto id = std::make_shared<AWSIdentity>();
    id->m_AccessKey = S3Peer::kAccessKey;
    id->m_Secret = secret;
    return id;
}

class AWSFolderSyncStoragePeerTest : public FolderSyncTest {
protected:
    // One peer serves the whole suite, with its three buckets named at construction. Tests
    // therefore share stored objects, and must not count on an empty bucket unless they alone use
    // it.
    static void SetUpTestSuite() {
        peer_ = std::make_unique<S3Peer>(std::vector<std::string>{kEdgeBucket, kKeysBucket, kLargeBucket});
    }
    static void TearDownTestSuite() { peer_.reset(); }

    void SetUp() override {
        // The null check comes first because the message would otherwise dereference a missing
        // peer. A failed start ends the set-up here, before the port below is used.
        ASSERT_TRUE(peer_ && peer_->ok()) << (peer_ ? peer_->error() : "no peer");
        FolderSyncTest::SetUp();
        // The sync builds its host names from this domain, so the port the running peer listens on
        // has to be part of it.
        useStorageDomain(fmt::format("{}:{}", S3Peer::kServiceDomain, peer_->port()));
        manager->m_AWSIdentity = identity(S3Peer::kSecret);
    }

    // Objects are put straight into s3rver (path style, unchecked): the sync's own requests
    // are the ones that go through the proxy.
    static httplib::Client& storage() {
        // Built on the first call with the port the peer has then, and reused by the later ones.
        // That holds as long as the suite keeps a single peer.
        static httplib::Client client("127.0.0.1", peer_->storagePort());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);  // headers and body go out as two writes
        return client;
    }
    static void put(const std::string& bucket, const std::string& key, const std::string& content) {
        // The key is encoded because a raw question mark, hash or percent sign would change how
        // the request path is read.
        auto result = storage().Put("/" + bucket + "/" + HttpHelpers::UrlEncode(key, true), content, "application/octet-stream");
        // A fatal assertion leaves only this helper: the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(result && result->status == 200) << key;
    }
    static void remove(const std::string& bucket, const std::string& key) {
        auto result = storage().Delete("/" + bucket + "/" + HttpHelpers::UrlEncode(key, true));
        ASSERT_TRUE(result && result->status == 204) << key;
    }
    std::string objectUrl(const std::string& bucket, const std::string& key) const {
        return AWSFolderSync::ObjectUrl(AWSFolderSync::BucketUrl(bucket), key);
    }
    // The listed time of a key, from the stored first page.
    std::string listedTime(const std::string& bucket, const std::string& key) {
        // The bucket URL without a marker is the preference key of the first page. Later pages are
        // stored under a URL with a marker, so a key listed there is not found here.
        const auto page = StringExtensions::XmlDeserializeFromString<ListBucketResult>(
            prefs().getString(AWSFolderSync::BucketUrl(bucket)));
        if (page) {
            for (const auto& c : page->Contents) {
                if (c.Key == key) return c.LastModified;
            }
        }
        ADD_FAILURE() << key << " is not listed";
        return "";
    }

    static std::unique_ptr<S3Peer> peer_;
};

std::unique_ptr<S3Peer> AWSFolderSyncStoragePeerTest::peer_;

TEST_F(AWSFolderSyncStoragePeerTest, MirrorsTheFolderAndThenOnlyWhatChanged) {
    put(kEdgeBucket, "media/a/b.png", "b-1");
    put(kEdgeBucket, "media/top.txt", "top-1");
    // An empty object whose key is the folder itself. The expected decisions leave it out
    // altogether, while mediaX/c.png, which shares only the first letters of the folder name, is
    // reported as skipped.
    put(kEdgeBucket, "media/", "");
    put(kEdgeBucket, "mediaX/c.png", "c");

    const SyncRun first = run(kEdgeBucket, "media");
    ASSERT_TRUE(first.success) << peer_->logs();
    EXPECT_TRUE(first.batchSuccess) << peer_->logs();
    EXPECT_EQ(first.report.pages, 1);
    EXPECT_EQ(first.decisions(), (std::map<std::string, std::string>{{"media/a/b.png", "new"},
                                                                     {"media/top.txt", "new"},
                                                                     {"mediaX/c.png", "skipped (outside the folder)"}}));
    EXPECT_EQ(local("a/b.png"), "b-1");
    EXPECT_EQ(local("top.txt"), "top-1");
    // The skipped object must appear neither inside the target folder nor under its own folder
    // name beside it.
    EXPECT_FALSE(std::filesystem::exists(target() / "c.png"));
    EXPECT_FALSE(std::filesystem::exists(device.path() / "mediaX"));

    // Nothing changed since: no job.
    const SyncRun second = run(kEdgeBucket, "media");
    ASSERT_TRUE(second.success);
    EXPECT_EQ(second.jobs, 0u);
    EXPECT_EQ(second.decisions().at("media/a/b.png"), "up to date");

    // A stamp equal to the listed time is up to date; an older one is a change. Objects
    // deleted from the bucket leave their files.
    put(kEdgeBucket, "media/a/b.png", "b-2");
    // The listing stored by the second run still gives the right time here, as top.txt was not
    // written again. Using that exact text tests the boundary where both times are equal.
    prefs().setString(objectUrl(kEdgeBucket, "media/top.txt"), listedTime(kEdgeBucket, "media/top.txt"));
    // A stamp far in the past makes the object count as changed without relying on measurable time
    // passing between the two writes.
    prefs().setString(objectUrl(kEdgeBucket, "media/a/b.png"), "2000-01-01T00:00:00Z");
    remove(kEdgeBucket, "mediaX/c.png");
    const SyncRun third = run(kEdgeBucket, "media");
    ASSERT_TRUE(third.success);
    EXPECT_TRUE(third.batchSuccess);
    EXPECT_EQ(third.decisions(), (std::map<std::string, std::string>{{"media/a/b.png", "changed"}, {"media/top.txt", "up to date"}}));
    EXPECT_EQ(local("a/b.png"), "b-2");

    remove(kEdgeBucket, "media/top.txt");
    // With top.txt gone from the listing and a/b.png stamped by the third run, nothing is left to
    // fetch, yet the local copy of top.txt must survive.
    const SyncRun fourth = run(kEdgeBucket, "media");
    ASSERT_TRUE(fourth.success);
    EXPECT_EQ(fourth.jobs, 0u);
    EXPECT_EQ(local("top.txt"), "top-1");
}

TEST_F(AWSFolderSyncStoragePeerTest, KeysWithBlanksSignsAndLettersReachTheirObjects) {
    // Pairs of object key and expected path below the target folder. The literals are split after
    // \x9F because a hex escape takes every hex digit that follows, and the e of the file name
    // would become part of it.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"media/with blank.png", "with blank.png"},
        {"media/plus+sign.png", "plus+sign.png"},
        {"media/100%.png", "100%.png"},
        {"media/caf\xC3\xA9/stra\xC3\x9F" "e.png", "caf\xC3\xA9/stra\xC3\x9F" "e.png"},
        {"media/what?#.png", "what?#.png"},
    };
    for (const auto& [key, file] : keys) put(kKeysBucket, key, "content of " + key);
    const SyncRun run = this->run(kKeysBucket, "media");
    ASSERT_TRUE(run.success) << peer_->logs();
    EXPECT_TRUE(run.batchSuccess) << peer_->logs();
    for (const auto& [key, file] : keys) {
        EXPECT_EQ(local(file), "content of " + key);
        // The stamp is under the URL the sync reads it from.
        EXPECT_FALSE(prefs().getString(objectUrl(kKeysBucket, key)).empty()) << key;
    }
    // A second run without jobs shows that the stamps written after the downloads are found again
    // for these encoded URLs.
    EXPECT_EQ(this->run(kKeysBucket, "media").jobs, 0u);
}

TEST_F(AWSFolderSyncStoragePeerTest, AThousandAndOneObjectsComeOverTwoPages) {
    // The loop includes both ends, 0 to 1000, which makes 1001 objects. Four digits with leading
    // zeros make key order equal number order, so the first page of 1000 ends at 0999 and only
    // 1000 is left for the second.
    for (int i = 0; i <= 1000; ++i) put(kLargeBucket, fmt::format("media/{:04}.txt", i), std::to_string(i));
    const SyncRun run = this->run(kLargeBucket, "media", false);
    ASSERT_TRUE(run.success) << peer_->logs();
    EXPECT_EQ(run.report.pages, 2);
    EXPECT_EQ(run.report.entries.size(), 1001u);
    EXPECT_EQ(run.report.entries.back().key, "media/1000.txt");
    for (const auto& entry : run.report.entries) EXPECT_EQ(entry.decision, FolderSyncReport::Decision::New) << entry.key;
    // The second page is stored under its own request URL, whose marker is the last key of the
    // first page with the slash encoded as %2F.
    EXPECT_TRUE(prefs().hasKey(AWSFolderSync::BucketUrl(kLargeBucket) + "?marker=media%2F0999.txt"));
    // All 1001 new objects go into a single job rather than one job each.
    EXPECT_EQ(run.jobs, 1u);
}

TEST_F(AWSFolderSyncStoragePeerTest, AWrongSecretFailsTheListingJob) {
    put(kEdgeBucket, "media/a/b.png", "b");
    // This replaces the valid identity that SetUp installed, so it has to happen before the run
    // signs its listing request.
    manager->m_AWSIdentity = identity("not-the-secret");
    const SyncRun run = this->run(kEdgeBucket, "media");
    EXPECT_FALSE(run.success);
    EXPECT_EQ(run.jobs, 0u);
    // Either message will do: the refused status itself or the general report that the listing was
    // not fetched.
    EXPECT_TRUE(engine::Log::contains("HTTP/1.1 403", engine::LogLevel::Error) ||
                engine::Log::contains("could not be fetched", engine::LogLevel::Error));
    // A refused listing must not leave even an empty target folder on the device.
    EXPECT_FALSE(std::filesystem::exists(target()));
}

}  // namespace
}  // namespace foldersynctest
