/*
 * Downloads packages through the package handler and checks when the cache answers, when the
 * server does, and what is kept out of the cache. The fixture packs a small package into the
 * served folder for each test. The handler is given the cache and a version hash, and it takes the
 * package name from the URL; name and hash together identify a cached version. The server's
 * request count is the evidence of whether a transfer took place.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/packages/Hash128.h"
#include "engine/packages/PackageCache.h"
#include "engine/packages/PackageWriter.h"
#include "engine/web/PackageDownloadHandler.h"
#include "tests/engine/web/WebTestFixture.h"

using engine::Hash128;
using engine::PackageCache;
using engine::PackageDownloadHandler;
using engine::WebRequest;
using engine::WebRequestResult;

namespace {

class WebPackageTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        // The switch is static and outlives the test, so TearDown turns it back on for the tests
        // that follow.
        engine::Log::setEcho(false);
        device.write("src/package.json", R"({"name": "poi-12"})");
        served.write("bucket/Android/not-a-package", "plain text");
        std::string error;
        ASSERT_TRUE(engine::PackageWriter::pack(device / "src", served / "bucket/Android/poi-12", &error)) << error;
    }
    void TearDown() override {
        WebTest::TearDown();
        engine::Log::setEcho(true);
    }

    // Hands back a settled request whether it succeeded or not; callers check the result
    // themselves.
    std::shared_ptr<WebRequest> fetchPackage(const std::string& url, const Hash128& hash) {
        auto request = WebRequest::get(url);
        request->setDownloadHandler(std::make_unique<PackageDownloadHandler>(cache(), hash));
        request->send();
        EXPECT_TRUE(finish(*request)) << url;
        return request;
    }
    PackageCache& cache() { return PackageCache::of(*engine); }
    static PackageDownloadHandler& handler(const WebRequest& r) { return *r.downloadHandlerAs<PackageDownloadHandler>(); }

    // The two hashes only have to differ. Both are used for the same served bytes, so they act as
    // version labels and not as checksums of the body.
    const Hash128 v1 = *Hash128::parse("0123456789abcdef0123456789abcdef");
    const Hash128 v2 = *Hash128::parse("fedcba9876543210fedcba9876543210");
};

TEST_F(WebPackageTest, APackageIsDownloadedOnceAndThenAnsweredFromTheCache) {
    const std::string url = server.url("/bucket/Android/poi-12");
    auto first = fetchPackage(url, v1);
    ASSERT_EQ(first->result(), WebRequestResult::Success) << first->error();
    EXPECT_FALSE(handler(*first).fromCache());
    EXPECT_EQ(handler(*first).packageName(), "poi-12");
    ASSERT_TRUE(handler(*first).cachedFile());
    EXPECT_TRUE(std::filesystem::exists(*handler(*first).cachedFile()));
    EXPECT_TRUE(cache().isVersionCached("poi-12", v1));
    EXPECT_EQ(server.requestCount(), 1u);

    auto again = fetchPackage(url, v1);
    EXPECT_EQ(again->result(), WebRequestResult::Success);
    EXPECT_TRUE(handler(*again).fromCache());
    EXPECT_EQ(handler(*again).cachedFile(), handler(*first).cachedFile());
    EXPECT_EQ(server.requestCount(), 1u) << "the cached version needs no transfer";

    // The query is not part of the name: with "?v=2" the package is still poi-12. Since v2 is not
    // cached yet, this is a second real transfer.
    auto newer = fetchPackage(url + "?v=2", v2);
    EXPECT_EQ(newer->result(), WebRequestResult::Success);
    EXPECT_FALSE(handler(*newer).fromCache());
    EXPECT_TRUE(cache().isVersionCached("poi-12", v2));
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(WebPackageTest, WhatIsNotAPackageNeverEntersTheCache) {
    struct Case {
        std::string name, url;
        Hash128 hash;
        WebRequestResult result;
        // Whether the server should see a request at all. An unusable name or an empty hash is
        // refused before anything is sent.
        bool fetched;
    };
    // The escaped %2e%2e decodes to "..", so the name has to be judged after decoding.
    const std::vector<Case> cases = {
        {"not a package", server.url("/bucket/Android/not-a-package"), v1, WebRequestResult::DataProcessingError, true},
        {"missing", server.url("/bucket/Android/gone"), v1, WebRequestResult::ProtocolError, true},
        {"no name", server.url("/bucket/Android/"), v1, WebRequestResult::DataProcessingError, false},
        {"escaping name", server.url("/bucket/Android/%2e%2e"), v1, WebRequestResult::DataProcessingError, false},
        {"no hash", server.url("/bucket/Android/poi-12"), Hash128(), WebRequestResult::DataProcessingError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count at zero again, so each row's 0 or 1 stands for that row alone.
        server.clearRequests();
        auto request = fetchPackage(c.url, c.hash);
        EXPECT_EQ(request->result(), c.result);
        EXPECT_FALSE(request->error().empty());
        EXPECT_FALSE(handler(*request).cachedFile());
        EXPECT_EQ(server.requestCount(), c.fetched ? 1u : 0u);
    }
    // These two names did reach the server, so the cache itself is asked whether anything was
    // kept.
    EXPECT_FALSE(cache().isVersionCached("not-a-package", v1));
    EXPECT_FALSE(cache().isVersionCached("gone", v1));
}

TEST_F(WebPackageTest, ASlipstreamPackageComesFromTheAssetsOnAndroid) {
    std::filesystem::create_directories(device / "assets/slipstream/Android");
    std::filesystem::copy_file(served / "bucket/Android/poi-12", device / "assets/slipstream/Android/poi-12");
    // Set before the fetch, because the jar URL is meant for this platform. The part after
    // "!/assets/" is looked up under the device's assets folder, where the package was just
    // copied, so no real APK is involved.
    engine->application().setPlatform(engine::RuntimePlatform::Android);
    auto request = fetchPackage("jar:file:///data/app/base.apk!/assets/slipstream/Android/poi-12", v1);
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_TRUE(cache().isVersionCached("poi-12", v1));
}

}  // namespace
