#include "networkingcore/AWS4SignerBase.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerBase;

TEST(AWS4SignerBaseTest, EmptyBodyConstantIsTheHashOfNothing) {
    EXPECT_EQ(AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeHash(""), true), AWS4SignerBase::EMPTY_BODY_SHA256);
    EXPECT_EQ(AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeHash("Welcome to Amazon S3."), true),
              "44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072");
}

TEST(AWS4SignerBaseTest, ToHexStringHonoursTheCase) {
    const unsigned char bytes[] = {0x00, 0x0f, 0xab, 0xff};
    EXPECT_EQ(AWS4SignerBase::ToHexString(bytes, true), "000fabff");
    EXPECT_EQ(AWS4SignerBase::ToHexString(bytes, false), "000FABFF");
}

// The key derivation example of the service's documentation.
TEST(AWS4SignerBaseTest, DerivesThePublishedSigningKey) {
    auto key = AWS4SignerBase::DeriveSigningKey(AWS4SignerBase::HMACSHA256, "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY",
                                                "us-east-1", "20120215", "iam");
    EXPECT_EQ(AWS4SignerBase::ToHexString(key, true),
              "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
}

TEST(AWS4SignerBaseTest, KeyedHashMatchesHmacSha256AndRefusesOtherAlgorithms) {
    const std::string key = "key";
    auto mac = AWS4SignerBase::ComputeKeyedHash(
        AWS4SignerBase::HMACSHA256, {reinterpret_cast<const unsigned char*>(key.data()), key.size()},
        "The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(AWS4SignerBase::ToHexString(mac, true),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");

    engine::Log::clearCaptured();
    auto none = AWS4SignerBase::ComputeKeyedHash("HMACMD5", {}, "x");
    EXPECT_EQ(none, AWS4SignerBase::Hash{});
    EXPECT_TRUE(engine::Log::contains("Unsupported keyed hash algorithm: HMACMD5", engine::LogLevel::Error));
}

TEST(AWS4SignerBaseTest, HeadersAreSortedLowerCasedTrimmedAndFolded) {
    AWS4SignerBase::HeaderMap headers{{"X-Amz-Meta-Note", "  two   inner \t runs  "},
                                      {"content-type", "text/plain"},
                                      {"Host", "example.com"},
                                      {"X-Amz-Date", "20130524T000000Z"}};
    EXPECT_EQ(AWS4SignerBase::CanonicalizeHeaderNames(headers), "content-type;host;x-amz-date;x-amz-meta-note");
    EXPECT_EQ(AWS4SignerBase::CanonicalizeHeaders(headers),
              "content-type:text/plain\n"
              "host:example.com\n"
              "x-amz-date:20130524T000000Z\n"
              "x-amz-meta-note:two inner runs\n");
}

// The storage service derives the canonical path from the object key, which is the URL's
// path decoded once; so an escape in the URL must not be escaped again.
struct PathCase {
    const char* url;
    const char* expected;
};

class CanonicalResourcePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(CanonicalResourcePathTest, IsTheKeyEncodedOnce) {
    engine::Uri uri(GetParam().url);
    ASSERT_FALSE(uri.empty()) << GetParam().url;
    EXPECT_EQ(AWS4SignerBase::CanonicalResourcePath(uri), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalResourcePathTest,
    testing::Values(PathCase{"http://b.s3.example.com", "/"},
                    PathCase{"http://b.s3.example.com/", "/"},
                    PathCase{"http://b.s3.example.com/content/v12/Android/Android", "/content/v12/Android/Android"},
                    PathCase{"http://b.s3.example.com/my%20file.txt", "/my%20file.txt"},
                    PathCase{"http://b.s3.example.com/a%2Bb", "/a%2Bb"},
                    PathCase{"http://b.s3.example.com/a+b", "/a%2Bb"},
                    PathCase{"http://b.s3.example.com/caf%c3%a9", "/caf%C3%A9"},
                    PathCase{"http://b.s3.example.com/caf\xC3\xA9", "/caf%C3%A9"},
                    PathCase{"http://b.s3.example.com/%7Euser/x", "/~user/x"},
                    PathCase{"http://b.s3.example.com/test$file.text", "/test%24file.text"},
                    PathCase{"http://b.s3.example.com/100%25", "/100%25"},
                    PathCase{"http://b.s3.example.com/k?x=1", "/k"}));

TEST(AWS4SignerBaseTest, CanonicalRequestHasAnEmptyLineAfterTheHeaders) {
    engine::Uri uri("https://examplebucket.s3.amazonaws.com/test.txt");
    EXPECT_EQ(AWS4SignerBase::CanonicalizeRequest(uri, "GET", "", "host;x-amz-date",
                                                  "host:examplebucket.s3.amazonaws.com\nx-amz-date:20130524T000000Z\n",
                                                  AWS4SignerBase::EMPTY_BODY_SHA256),
              "GET\n/test.txt\n\nhost:examplebucket.s3.amazonaws.com\nx-amz-date:20130524T000000Z\n\n"
              "host;x-amz-date\n"
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
