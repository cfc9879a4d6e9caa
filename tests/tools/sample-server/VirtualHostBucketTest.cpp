// The sample bucket on its virtual host: a version 1 listing in the service's namespace
// with paging, the objects under their keys, and the folder sync mirroring its media.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "engine/core/FileSystem.h"
#include "networkingcore/ListBucketResult.h"
#include "networkingcore/StringExtensions.h"
#include "tests/networkingtoolkit/FolderSyncFixture.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace samplesrvtest {
namespace {

using foldersynctest::FolderSyncTest;
using foldersynctest::SyncRun;
using RerivavOveda::NetworkingCore::AWSUtilities::ListBucketResult;
using RerivavOveda::NetworkingCore::AWSUtilities::StringExtensions;

// Serves both as the name expected in the listing and as the folder name under sample/bucket, so
// the two must stay equal.
constexpr const char* kBucket = "havenstad-citywalks";

// Runs the folder sync of the base fixture against a real sample server. The server lives for the
// whole suite, while SetUp points the sync at it anew for each test.
class VirtualHostBucketTest : public FolderSyncTest {
protected:
    static void SetUpTestSuite() {
        auto options = sampleserver::ServerOptions::bundledSample();
        options.log = [](const std::string&) {};
        server_ = std::make_unique<sampleserver::SampleServer>(std::move(options));
        std::string error;
        // Port 0 lets the system choose a free port, so later code has to ask the server for
        // port() and cannot assume a number.
        ASSERT_TRUE(server_->start(0, &error)) << error;
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        // The base prepares its state first; the storage domain is set afterwards so that this
        // preparation cannot replace it.
        FolderSyncTest::SetUp();
        useStorageDomain(server_->storageDomain());
    }

    // A request to the bucket's virtual host (or another host), sent to 127.0.0.1.
    static httplib::Result request(const std::string& method, const std::string& path,
                                   const std::string& host = server_->bucketHost()) {
        // The connection goes to the loopback address and the bucket is named in the Host header
        // alone, so the virtual host needs no name resolution.
        httplib::Client client("127.0.0.1", server_->port());
        const httplib::Headers headers = {{"Host", host + ":" + std::to_string(server_->port())}};
        // Any method other than HEAD is sent as a GET.
        return method == "HEAD" ? client.Head(path, headers) : client.Get(path, headers);
    }
    static std::filesystem::path media() { return std::filesystem::path(QUON_SOURCE_DIR) / "sample/bucket" / kBucket / "media"; }

    static std::unique_ptr<sampleserver::SampleServer> server_;
};

std::unique_ptr<sampleserver::SampleServer> VirtualHostBucketTest::server_;

TEST_F(VirtualHostBucketTest, ListsThePagesInTheServiceNamespace) {
    auto first = request("GET", "/?max-keys=2&prefix=media/");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    const auto page = StringExtensions::XmlDeserializeFromString<ListBucketResult>(first->body);
    ASSERT_TRUE(page) << first->body;
    EXPECT_EQ(page->Xmlns, ListBucketResult::XML_NAMESPACE);
    EXPECT_EQ(page->Name, kBucket);
    // The listing's flags and numbers are kept as text, hence the comparison with "true" and not
    // with a bool.
    EXPECT_EQ(page->IsTruncated, "true");
    ASSERT_EQ(page->Contents.size(), 2u);
    EXPECT_EQ(page->Contents[0].Key, "media/audio/harbour-bells.wav");
    // File times differ between checkouts, so the length alone is compared: the sample text has 24
    // characters, with milliseconds and a closing Z.
    EXPECT_EQ(page->Contents[0].LastModified.size(), std::string("2026-12-24T10:00:00.000Z").size());

    // The last key of the first page becomes the marker, encoded because it contains slashes. A
    // page of one key must then hold the third key; a greater key shows that the marker itself is
    // not repeated.
    auto next = request("GET", "/?max-keys=1&prefix=media/&marker=" + httplib::detail::encode_query_param(page->Contents[1].Key));
    ASSERT_TRUE(next);
    const auto second = StringExtensions::XmlDeserializeFromString<ListBucketResult>(next->body);
    ASSERT_TRUE(second && second->Contents.size() == 1u);
    EXPECT_GT(second->Contents[0].Key, page->Contents[1].Key);

    // The whole bucket, packages of the content build included, fits one page.
    auto all = request("GET", "/");
    const auto whole = StringExtensions::XmlDeserializeFromString<ListBucketResult>(all->body);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->IsTruncated, "false");
    EXPECT_EQ(whole->MaxKeys, "1000");
    bool packages = false;
    for (const auto& c : whole->Contents) packages = packages || c.Key.ends_with("/Android/Android");
    EXPECT_TRUE(packages);
}

TEST_F(VirtualHostBucketTest, ServesObjectsByKeyAndOnlyThere) {
    auto head = request("HEAD", "/media/images/marker.png");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // A HEAD reply has no body, so the size of the object can be checked through its header alone.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(std::filesystem::file_size(media() / "images/marker.png")));
    auto get = request("GET", "/media/images/marker.png");
    EXPECT_EQ(get->body, engine::FileSystem::readText(media() / "images/marker.png").value_or(""));
    // These cover a missing object, a climb out of the bucket with plain and with encoded dots,
    // and a folder name, which is not the key of an object.
    for (const std::string path : {"/media/images/none.png", "/media/../../app.json", "/media/%2E%2E/%2E%2E/app.json", "/media"}) {
        auto res = request("GET", path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    // Another host sees the route server as before.
    auto other = request("GET", "/media/images/marker.png", "127.0.0.1");
    EXPECT_EQ(other->status, 404);
}

TEST_F(VirtualHostBucketTest, TheMediaFolderIsMirroredOnceAndThenUpToDate) {
    const SyncRun first = run(kBucket, "media");
    ASSERT_TRUE(first.success);
    EXPECT_TRUE(first.batchSuccess);
    std::size_t files = 0;
    // The source folder supplies the expectations, so media added to the sample are checked
    // without touching this test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(media())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const auto relative = entry.path().lexically_relative(media());
        // Local files lie directly under the sync target, while bucket keys keep the folder. For
        // media/images/marker.png the local path is images/marker.png and the decision is filed
        // under "media/images/marker.png". generic_string gives the forward slashes that keys
        // need.
        EXPECT_EQ(local(relative.string()), engine::FileSystem::readText(entry.path()).value_or("")) << relative;
        EXPECT_EQ(first.decisions().at("media/" + relative.generic_string()), "new");
    }
    // Guards against a nearly empty source folder, with which the loop above would prove little.
    EXPECT_GT(files, 10u);
    EXPECT_EQ(first.decisions().at("routes/route-1001.js"), "skipped (outside the folder)");
    EXPECT_FALSE(std::filesystem::exists(target() / "route-1001.js"));

    // The second run finds the files of the first in place, so it must start no jobs.
    const SyncRun second = run(kBucket, "media");
    ASSERT_TRUE(second.success);
    EXPECT_EQ(second.jobs, 0u);
    for (const auto& [key, decision] : second.decisions()) {
        // Keys outside the folder are decided on too, but as skipped, so they are left out of this
        // check.
        if (key.starts_with("media/")) {
            EXPECT_EQ(decision, "up to date") << key;
        }
    }
}

}  // namespace
}  // namespace samplesrvtest
