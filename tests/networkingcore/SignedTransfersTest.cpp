// Jobs against the storage peer: uploads, counts and downloads signed with the manager's
// identity, and a wrong secret that fails through the job's own failure path.
#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/settings/Settings.h"
#include "networkingcore/HttpHelpers.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "networkingcore/PostFileJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "tests/networkingcore/DownloadTestFixture.h"
#include "tests/support/S3Peer.h"

namespace {

using downloadtest::DownloadTest;
using downloadtest::Outcome;
using RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity;
using RerivavOveda::NetworkingCore::AWSUtilities::HttpHelpers;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::Classes::UploadDefinition;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PostFileJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;
using testsupport::S3Peer;

// The peer's bucket, the identity and the URLs all use this name and have to agree.
constexpr const char* kBucket = "quon-content";

// The access key is the peer's own in either case and the secret alone varies, so a wrong secret
// gives a known key with a signature that does not match.
std::shared_ptr<AWSIdentity> identity(const std::string& secret) {
    auto id = std::make_shared<AWSIdentity>();
    id->m_AccessKey = S3Peer::kAccessKey;
    id->m_Secret = secret;
    id->m_Bucket = kBucket;
    return id;
}

// Adds a storage peer to the download fixture. The fixture's own server stays in use as the
// ordinary, non-storage host, which lets a test see what reaches it.
class SignedTransfersTest : public DownloadTest {
protected:
    // One peer serves the whole suite, so objects uploaded by one test are still there in the
    // next.
    static void SetUpTestSuite() {
        peer_ = std::make_unique<S3Peer>(std::vector<std::string>{kBucket});
    }
    static void TearDownTestSuite() { peer_.reset(); }

    void SetUp() override {
        // A failure here returns before the base SetUp has created the engine; TearDown allows for
        // that.
        ASSERT_TRUE(peer_ && peer_->ok()) << (peer_ ? peer_->error() : "no peer");
        DownloadTest::SetUp();
        // The peer's virtual hosts live under "localhost" instead of the real service's domain.
        engine::Settings::shared().setOverride(Job::STORAGE_DOMAIN_SETTING, S3Peer::kServiceDomain);
        // This is the identity jobs use unless they are given one through OverrideAWSIdentity().
        manager->m_AWSIdentity = identity(S3Peer::kSecret);
    }
    void TearDown() override {
        // The settings are shared beyond this fixture, so the default domain is put back even when
        // SetUp stopped early.
        engine::Settings::shared().setOverride(Job::STORAGE_DOMAIN_SETTING, Job::STORAGE_DOMAIN_DEFAULT);
        // GoogleTest calls TearDown after a failed SetUp too, and the engine is still null if the
        // peer was not available.
        if (engine) DownloadTest::TearDown();
    }

    // Escapes the key as a path, so its slashes keep separating: "media/route 7/intro clip.txt"
    // ends up as "/media/route%207/intro%20clip.txt".
    static std::string keyUrl(const std::string& key) {
        return peer_->virtualHostUrl(kBucket, "/" + HttpHelpers::UrlEncode(key, true));
    }
    std::shared_ptr<PostFileJob> upload(const std::string& content, const std::string& key) {
        // The counter gives each upload a local file of its own ("outbox/1", "outbox/2"), so
        // preparing a second job does not overwrite the source of the first.
        const auto local = device.write("outbox/" + std::to_string(++uploads_), content);
        return std::make_shared<PostFileJob>(manager, std::vector<UploadDefinition>{UploadDefinition(local, keyUrl(key))});
    }
    std::shared_ptr<StreamToStorageJob> download(const std::string& key, const std::filesystem::path& file) {
        return std::make_shared<StreamToStorageJob>(
            manager, StreamToStorageJob::FileList{{file, UriWrapper(engine::Uri(keyUrl(key)), 0)}}, true);
    }

    static std::unique_ptr<S3Peer> peer_;
    int uploads_ = 0;
};

std::unique_ptr<S3Peer> SignedTransfersTest::peer_;

TEST_F(SignedTransfersTest, UploadCountAndDownloadAreSignedAndAccepted) {
    // The keys cover a plain name, spaces, and a colon, which has to be escaped the same way in
    // the URL and in the signature.
    const std::vector<std::string> keys = {"content/v3/Android/scenes", "media/route 7/intro clip.txt",
                                           "media/tours/12:30 harbour.txt"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // The key at the start makes each object's content different. For the first key the size
        // is 9 + 25 + 70000 = 70034 bytes, which is also the count expected from the download
        // below.
        const std::string content = "bytes of " + key + std::string(70000, '.');
        const Outcome up = run({upload(content, key)});
        EXPECT_TRUE(up.success) << peer_->logs();
        EXPECT_FALSE(up.aborted);

        // The reference points into the vector, so the address difference is the key's index. The
        // local files are named 0, 1 and 2, free of the key's spaces and colon.
        const auto file = files() / "mirror" / std::to_string(&key - keys.data());
        // Passing true has the batch ask for the byte count and confirms it, so the count request
        // is exercised along with the download.
        const Outcome down = run({download(key, file)}, true);
        EXPECT_TRUE(down.success) << peer_->logs();
        EXPECT_FALSE(down.aborted);
        EXPECT_EQ(down.bytesNeeded, static_cast<std::int64_t>(content.size()));
        EXPECT_EQ(engine::FileSystem::readText(file), content);
    }

    // A storage URL's own query is signed with it.
    const Outcome versioned = run({std::make_shared<StreamToStorageJob>(
        manager, StreamToStorageJob::FileList{{files() / "versioned", UriWrapper(engine::Uri(keyUrl(keys[2]) + "?v=2"), 0)}},
        true)}, true);
    EXPECT_TRUE(versioned.success) << peer_->logs();
    // A missing file turns into an empty text here and fails the comparison instead of throwing.
    EXPECT_EQ(engine::FileSystem::readText(files() / "versioned").value_or("").substr(0, 9), "bytes of ");

    server.route("GET", "/v2/routes", testsupport::Reply{.body = "[]"});
    // Its path names the storage domain, its host is another: never signed.
    const std::string plain = server.url("/v2/routes");
    server.route("GET", "/cdn.localhost/v2/routes", testsupport::Reply{.body = "[]"});
    const std::string lookalike = server.url("/cdn.localhost/v2/routes");
    // One job mixes a storage URL with two on the plain server, so the choice to sign must be made
    // per URL and not per job.
    const Outcome replies = run({std::make_shared<PlayerPrefsJob>(
        manager, std::vector<engine::Uri>{engine::Uri(keyUrl(keys[0])), engine::Uri(plain), engine::Uri(lookalike)}, nullptr,
        PlayerPrefsJob::Reply::Text)});
    EXPECT_TRUE(replies.success);
    // The reply is stored in the preferences under the URL it came from.
    EXPECT_EQ(prefs().getString(keyUrl(keys[0])).substr(0, 9), "bytes of ");
    // Only storage URLs are signed: the identity never goes to another server.
    ASSERT_EQ(server.requestCount(), 2u);
    // The storage request went to the peer, so the two recorded here are the plain URL and the
    // lookalike.
    for (const auto& request : server.requests()) EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
}

TEST_F(SignedTransfersTest, AWrongSecretFailsThroughTheJobs) {
    // Stored with the right secret first, so the refusals below cannot be blamed on a missing
    // object.
    ASSERT_TRUE(run({upload("the real thing", "media/kept.txt")}).success) << peer_->logs();
    const auto wrong = identity("not-the-secret");

    auto put = upload("replaced?", "media/kept.txt");
    // The override applies to this job alone; the manager keeps its valid identity for the last
    // download.
    put->OverrideAWSIdentity(wrong);
    const Outcome up = run({put});
    EXPECT_FALSE(up.success);
    EXPECT_TRUE(engine::Log::contains("HTTP/1.1 403 Forbidden", engine::LogLevel::Error));

    // The server refuses the count and the download: that file fails, nothing is aborted.
    const auto file = files() / "media/kept.txt";
    auto get = download("media/kept.txt", file);
    get->OverrideAWSIdentity(wrong);
    const Outcome down = run({get}, true);
    EXPECT_FALSE(down.success);
    EXPECT_FALSE(down.aborted);
    EXPECT_FALSE(std::filesystem::exists(file));

    std::vector<bool> results;
    auto reply = std::make_shared<PlayerPrefsJob>(manager, std::vector<engine::Uri>{engine::Uri(keyUrl("media/kept.txt"))},
                                                  [&](Job&, bool ok) { results.push_back(ok); });
    reply->OverrideAWSIdentity(wrong);
    EXPECT_FALSE(run({reply}).success);
    // Exactly one callback, with false: the failure is reported once and not dropped.
    EXPECT_EQ(results, std::vector<bool>{false});
    // The refused reply's error text must not end up stored as if it were the value.
    EXPECT_FALSE(prefs().hasKey(keyUrl("media/kept.txt")));

    // The object is unchanged.
    EXPECT_TRUE(run({download("media/kept.txt", file)}).success);
    // This download has no override, so it is signed with the manager's identity. Finding the
    // first text shows that the refused upload did not replace it.
    EXPECT_EQ(engine::FileSystem::readText(file), "the real thing");
}

}  // namespace
