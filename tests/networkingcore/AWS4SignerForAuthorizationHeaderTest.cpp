#include "networkingcore/AWS4SignerForAuthorizationHeader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Clock.h"

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerBase;
using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerForAuthorizationHeader;
using namespace std::chrono;

constexpr const char* kDocsAccessKey = "AKIAIOSFODNN7EXAMPLE";
constexpr const char* kDocsSecret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
const std::string kEmpty(AWS4SignerBase::EMPTY_BODY_SHA256);

engine::Clock::TimePoint at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

class SignerTest : public testing::Test {
protected:
    void TearDown() override { engine::Clock::reset(); }

    static AWS4SignerForAuthorizationHeader signer(const std::string& url, const std::string& method,
                                                   const std::string& region = "eu-west-1",
                                                   const std::string& service = "s3") {
        AWS4SignerForAuthorizationHeader s;
        s.EndpointUri = engine::Uri(url);
        s.HttpMethod = method;
        s.Service = service;
        s.Region = region;
        return s;
    }

    // The request as the download jobs sign a GET or HEAD to the storage service.
    static std::string signAppGet(const std::string& url, const std::string& key = "S3RVER",
                                  const std::string& secret = "S3RVER") {
        AWS4SignerBase::HeaderMap headers{{"X-Amz-Content-SHA256", kEmpty}, {"content-type", "text/plain"}};
        return signer(url, "GET").ComputeSignature(headers, "", kEmpty, key, secret);
    }
};

// The header-form examples of the storage service's documentation, all at 2013-05-24 00:00:00
// UTC in us-east-1, and the plain GET of the generic test suite.
struct PublishedExample {
    const char* name;
    const char* method;
    const char* url;
    const char* query;
    AWS4SignerBase::HeaderMap headers;
    const char* bodyHash;
    const char* service;
    const char* accessKey;
    const char* secret;
    engine::Clock::TimePoint time;
    const char* signedHeaders;
    const char* signature;
};

class PublishedExampleTest : public SignerTest, public testing::WithParamInterface<PublishedExample> {};

TEST_P(PublishedExampleTest, GivesThePublishedSignature) {
    const auto& ex = GetParam();
    engine::Clock::fix(ex.time);
    auto s = signer(ex.url, ex.method, "us-east-1", ex.service);
    auto headers = ex.headers;
    const std::string authorization = s.ComputeSignature(headers, ex.query, ex.bodyHash, ex.accessKey, ex.secret);

    const std::string date = ex.name == std::string("get-vanilla") ? "20150830" : "20130524";
    EXPECT_EQ(authorization, std::string("AWS4-HMAC-SHA256 Credential=") + ex.accessKey + "/" + date + "/us-east-1/" +
                                 ex.service + "/aws4_request, SignedHeaders=" + ex.signedHeaders +
                                 ", Signature=" + ex.signature);
    EXPECT_EQ(headers.at("Host"), engine::Uri(ex.url).host());
    EXPECT_EQ(headers.at("X-Amz-Date").substr(0, 8), date);
}

INSTANTIATE_TEST_SUITE_P(
    Docs, PublishedExampleTest,
    testing::Values(
        PublishedExample{"get-object", "GET", "https://examplebucket.s3.amazonaws.com/test.txt", "",
                         {{"Range", "bytes=0-9"}, {"x-amz-content-sha256", kEmpty}}, kEmpty.c_str(), "s3",
                         kDocsAccessKey, kDocsSecret, at(2013, 5, 24), "host;range;x-amz-content-sha256;x-amz-date",
                         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        PublishedExample{"put-object", "PUT", "https://examplebucket.s3.amazonaws.com/test$file.text", "",
                         {{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                          {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                          {"x-amz-content-sha256", "44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072"}},
                         "44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072", "s3", kDocsAccessKey,
                         kDocsSecret, at(2013, 5, 24), "date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
                         "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
        PublishedExample{"get-lifecycle", "GET", "https://examplebucket.s3.amazonaws.com/?lifecycle", "lifecycle",
                         {{"x-amz-content-sha256", kEmpty}}, kEmpty.c_str(), "s3", kDocsAccessKey, kDocsSecret,
                         at(2013, 5, 24), "host;x-amz-content-sha256;x-amz-date",
                         "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"},
        // The query arrives unsorted; it is signed sorted by name.
        PublishedExample{"list-objects", "GET", "https://examplebucket.s3.amazonaws.com/?prefix=J&max-keys=2",
                         "prefix=J&max-keys=2", {{"x-amz-content-sha256", kEmpty}}, kEmpty.c_str(), "s3",
                         kDocsAccessKey, kDocsSecret, at(2013, 5, 24), "host;x-amz-content-sha256;x-amz-date",
                         "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
        PublishedExample{"get-vanilla", "GET", "https://example.amazonaws.com/", "", {}, kEmpty.c_str(), "service",
                         "AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", at(2015, 8, 30, 12, 36, 0),
                         "host;x-amz-date", "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

// The app's own GET form (content-type, host, x-amz-content-sha256, x-amz-date), checked
// against botocore's signature of the same request.
TEST_F(SignerTest, AppGetSignsHostWithItsPortAndMatchesBotocore) {
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    AWS4SignerBase::HeaderMap headers{{"X-Amz-Content-SHA256", kEmpty}, {"content-type", "text/plain"}};
    auto s = signer("http://quon-content.s3-eu-west-1.localhost:8080/content/Android/package", "GET");
    const std::string authorization = s.ComputeSignature(headers, "", kEmpty, "S3RVER", "S3RVER");

    EXPECT_EQ(headers.at("Host"), "quon-content.s3-eu-west-1.localhost:8080");
    EXPECT_EQ(headers.at("X-Amz-Date"), "20261222T120000Z");
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_EQ(authorization,
              "AWS4-HMAC-SHA256 Credential=S3RVER/20261222/eu-west-1/s3/aws4_request, "
              "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date, "
              "Signature=1f1c69fece2ce76ef45880dda958ad2eb5cb043bb1740c5309053a133ce98e79");

    // The default port is not written.
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    AWS4SignerBase::HeaderMap plain{{"X-Amz-Content-SHA256", kEmpty}, {"content-type", "text/plain"}};
    auto onDefault = signer("http://quon-content.s3-eu-west-1.localhost:80/content/Android/package", "GET");
    EXPECT_NE(onDefault.ComputeSignature(plain, "", kEmpty, "S3RVER", "S3RVER")
                  .find("Signature=3cb2ab25f6cadcaf5028873c5befa5d01a6b4f857b2db744fde4f4e0d8f419de"),
              std::string::npos);
    EXPECT_EQ(plain.at("Host"), "quon-content.s3-eu-west-1.localhost");
}

// An escaped key is signed as the service computes it (encoded once), not escaped again.
TEST_F(SignerTest, EscapedKeyIsSignedEncodedOnceAsBotocoreDoes) {
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    const std::string authorization =
        signAppGet("http://quon-content.s3-eu-west-1.localhost:8080/media/a%20b%2B%C3%A9.txt");
    EXPECT_NE(authorization.find("Signature=74466f21d1cf980d4e3380093f3a4720c29e4467458748602e2fdabb8d2adc53"),
              std::string::npos)
        << authorization;
}

TEST_F(SignerTest, InnerWhitespaceOfHeaderValuesDoesNotChangeTheSignature) {
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    auto s = signer("http://bucket.s3-eu-west-1.localhost/key", "GET");
    AWS4SignerBase::HeaderMap folded{{"X-Amz-Content-SHA256", kEmpty}, {"X-Amz-Meta-Note", "a b c"}};
    AWS4SignerBase::HeaderMap spaced{{"X-Amz-Content-SHA256", kEmpty}, {"X-Amz-Meta-Note", "  a    b \t\t c "}};
    const std::string a = s.ComputeSignature(folded, "", kEmpty, "AK", "SK");
    const std::string b = s.ComputeSignature(spaced, "", kEmpty, "AK", "SK");
    EXPECT_EQ(a, b);
    // The map keeps the caller's value; only the signature folds it.
    EXPECT_EQ(spaced.at("X-Amz-Meta-Note"), "  a    b \t\t c ");
}

TEST_F(SignerTest, SameSecondSameSignatureNextSecondAnother) {
    const std::string url = "http://bucket.s3-eu-west-1.localhost/content/Android/package";
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0) + milliseconds(100));
    const std::string first = signAppGet(url);
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0) + milliseconds(900));
    EXPECT_EQ(signAppGet(url), first);
    engine::Clock::advance(milliseconds(100));
    const std::string next = signAppGet(url);
    EXPECT_NE(next, first);
    EXPECT_EQ(next.substr(0, next.find("Signature=")), first.substr(0, first.find("Signature=")));
}

TEST_F(SignerTest, EveryInputChangesTheSignature) {
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    const std::string base = signAppGet("http://bucket.s3-eu-west-1.localhost/a");
    EXPECT_NE(signAppGet("http://bucket.s3-eu-west-1.localhost/b"), base);
    EXPECT_NE(signAppGet("http://other.s3-eu-west-1.localhost/a"), base);
    EXPECT_NE(signAppGet("http://bucket.s3-eu-west-1.localhost/a", "S3RVER", "wrong"), base);

    AWS4SignerBase::HeaderMap headers{{"X-Amz-Content-SHA256", kEmpty}, {"content-type", "text/plain"}};
    EXPECT_NE(signer("http://bucket.s3-eu-west-1.localhost/a", "HEAD").ComputeSignature(headers, "", kEmpty, "S3RVER",
                                                                                         "S3RVER"),
              base);
}

// The derived key is reused while secret, day, region and service stay the same; any change
// must derive anew, or a stale key would sign.
TEST_F(SignerTest, DerivedKeyFollowsSecretDayRegionAndService) {
    const std::string url = "http://quon-content.s3-eu-west-1.localhost:8080/content/Android/package";
    const std::string expected = "Signature=1f1c69fece2ce76ef45880dda958ad2eb5cb043bb1740c5309053a133ce98e79";
    auto signWith = [&](const std::string& region, const std::string& service, const std::string& secret) {
        AWS4SignerBase::HeaderMap headers{{"X-Amz-Content-SHA256", kEmpty}, {"content-type", "text/plain"}};
        return signer(url, "GET", region, service).ComputeSignature(headers, "", kEmpty, "S3RVER", secret);
    };

    engine::Clock::fix(at(2026, 12, 21, 23, 59, 59));
    const std::string dayBefore = signWith("eu-west-1", "s3", "S3RVER");
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    EXPECT_NE(signWith("eu-west-1", "s3", "S3RVER").find(expected), std::string::npos);
    EXPECT_NE(dayBefore.find("/20261221/"), std::string::npos);

    EXPECT_EQ(signWith("eu-west-1", "s3", "S3RVES").find(expected), std::string::npos);
    EXPECT_NE(signWith("eu-west-1", "s3", "S3RVER").find(expected), std::string::npos);
    EXPECT_EQ(signWith("eu-west-2", "s3", "S3RVER").find(expected), std::string::npos);
    EXPECT_NE(signWith("eu-west-1", "s3", "S3RVER").find(expected), std::string::npos);
    EXPECT_EQ(signWith("eu-west-1", "s4", "S3RVER").find(expected), std::string::npos);
    EXPECT_NE(signWith("eu-west-1", "s3", "S3RVER").find(expected), std::string::npos);
}

// A map that already went through a signer (in any letter case) gets its date and host
// replaced, not doubled.
TEST_F(SignerTest, ResigningReplacesDateAndHost) {
    engine::Clock::fix(at(2026, 12, 22, 12, 0, 0));
    AWS4SignerBase::HeaderMap headers{{"X-Amz-Content-SHA256", kEmpty},
                                      {"content-type", "text/plain"},
                                      {"host", "stale.example.com"},
                                      {"x-amz-date", "20000101T000000Z"}};
    auto s = signer("http://quon-content.s3-eu-west-1.localhost:8080/content/Android/package", "GET");
    const std::string authorization = s.ComputeSignature(headers, "", kEmpty, "S3RVER", "S3RVER");
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers.count("host"), 0u);
    EXPECT_EQ(headers.count("x-amz-date"), 0u);
    EXPECT_NE(authorization.find("Signature=1f1c69fece2ce76ef45880dda958ad2eb5cb043bb1740c5309053a133ce98e79"),
              std::string::npos);
}

}  // namespace
