// Signed requests against the storage peer: s3rver behind a proxy that recomputes every
// signature with botocore and refuses a mismatch as the service does.
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <memory>

#include "engine/core/Clock.h"
#include "networkingcore/AWS4SignerForAuthorizationHeader.h"
#include "networkingcore/AWSIdentity.h"
#include "networkingcore/HttpHelpers.h"
#include "tests/support/S3Peer.h"

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerBase;
using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerForAuthorizationHeader;
using RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity;
using RerivavOveda::NetworkingCore::AWSUtilities::HttpHelpers;
using testsupport::S3Peer;

constexpr const char* kBucket = "quon-content";

// What a test sees of a response. Status 0 means that no response arrived, and the body then holds
// the client's error text.
struct Reply {
    int status = 0;
    std::string body;
    httplib::Headers headers;
};

// Signs and sends requests by itself, without download jobs, so a test can change one part of a
// request and see the peer's verdict directly.
class StoragePeerSigningTest : public testing::Test {
protected:
    // The peer is shared by the suite and keeps its objects, so the tests write under keys of
    // their own.
    static void SetUpTestSuite() {
        peer_ = std::make_unique<S3Peer>(std::vector<std::string>{kBucket});
    }
    static void TearDownTestSuite() { peer_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(peer_ && peer_->ok()) << (peer_ ? peer_->error() : "no peer");
        engine::Clock::reset();  // the peer refuses a request time far from its own
        // Set again for each test, so one that swaps the secret does not affect the others.
        identity_.m_AccessKey = S3Peer::kAccessKey;
        identity_.m_Secret = S3Peer::kSecret;
        identity_.m_Bucket = kBucket;
    }

    // Signs as the download jobs do and sends through the proxy. libcurl would resolve the
    // *.localhost name itself; here the client connects to 127.0.0.1 and sends the Host
    // header the signature used.
    Reply send(const std::string& method, const std::string& url, const std::string& body = "",
               const std::string& uploadHashOverride = "") const {
        AWS4SignerForAuthorizationHeader signer;
        // The endpoint, method, service and region all enter the signature, so they have to be set
        // before ComputeSignature() is called.
        signer.EndpointUri = engine::Uri(url);
        signer.HttpMethod = method;
        signer.Service = "s3";
        signer.Region = "eu-west-1";
        AWS4SignerBase::HeaderMap map;
        // GET and HEAD carry no body, so they are signed with the hash of an empty one.
        std::string bodyHash(AWS4SignerBase::EMPTY_BODY_SHA256);
        if (method == "PUT") {
            // The override lets a test sign the hash of one body and send another.
            bodyHash = uploadHashOverride.empty()
                           ? AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeHash(body), true)
                           : uploadHashOverride;
            // A PUT leaves the content type out of this map because the client adds it from its
            // own argument when sending.
            map = {{std::string(AWS4SignerBase::X_Amz_Content_SHA256), bodyHash}};
        } else {
            map = {{std::string(AWS4SignerBase::X_Amz_Content_SHA256), bodyHash}, {"content-type", "text/plain"}};
        }
        const std::string authorization =
            signer.ComputeSignature(map, "", bodyHash, identity_.m_AccessKey, identity_.m_Secret);
        // Copied after signing, so headers that the signer puts into the map are sent as well.
        httplib::Headers headers(map.begin(), map.end());
        headers.emplace("Authorization", authorization);
        // The target is the URL's path and query just as they were signed; escaping them again
        // here would break the match.
        return sendRaw(method, signer.EndpointUri.pathAndQuery(), headers, body);
    }

    // Sends the given headers without signing anything, which lets a test send a signature that
    // does not fit the request.
    Reply sendRaw(const std::string& method, const std::string& path, const httplib::Headers& headers,
                  const std::string& body = "") const {
        httplib::Client client("127.0.0.1", peer_->port());
        client.set_read_timeout(10);
        // Any method other than PUT or HEAD goes out as a GET, and the body is used for PUT alone.
        httplib::Result result = method == "PUT"    ? client.Put(path, headers, body, "application/octet-stream")
                                 : method == "HEAD" ? client.Head(path, headers)
                                                    : client.Get(path, headers);
        // Without a response there is no status to read; 0 matches none of the expected codes, so
        // the check fails with the reason in the body.
        if (!result) return {0, "no reply: " + httplib::to_string(result.error()), {}};
        return {result->status, result->body, result->headers};
    }

    // The key is escaped once, here. The signer must then take the path as it stands.
    static std::string keyUrl(const std::string& key) {
        return peer_->virtualHostUrl(kBucket, "/" + HttpHelpers::UrlEncode(key, true));
    }

    static std::unique_ptr<S3Peer> peer_;
    AWSIdentity identity_;
};

std::unique_ptr<S3Peer> StoragePeerSigningTest::peer_;

TEST_F(StoragePeerSigningTest, SignedPutGetAndHeadPassOnBothAddressingForms) {
    const std::string content = "package bytes\n";
    // This form names the bucket in the host and the path-style form below names it in the path,
    // so the two sign different hosts and paths for the same object.
    const std::string vhost = peer_->virtualHostUrl(kBucket, "/content/v1/Android/scenes");
    ASSERT_EQ(send("PUT", vhost, content).status, 200) << peer_->logs();

    Reply get = send("GET", vhost);
    EXPECT_EQ(get.status, 200) << get.body;
    EXPECT_EQ(get.body, content);

    Reply head = send("HEAD", vhost);
    EXPECT_EQ(head.status, 200) << peer_->logs();
    auto length = head.headers.find("Content-Length");
    ASSERT_NE(length, head.headers.end());
    // A HEAD reply has no body, so the length header, 14 for this content, is what shows that the
    // right object was found.
    EXPECT_EQ(length->second, std::to_string(content.size()));

    const std::string pathStyle = peer_->pathStyleUrl(kBucket, "/content/v1/Android/scenes");
    Reply viaPath = send("GET", pathStyle);
    EXPECT_EQ(viaPath.status, 200) << viaPath.body;
    EXPECT_EQ(viaPath.body, content);
    EXPECT_EQ(send("HEAD", pathStyle).status, 200);
    // Written through one form and read back through the other, to show that both reach the same
    // key.
    EXPECT_EQ(send("PUT", peer_->pathStyleUrl(kBucket, "/content/v1/Android/other"), "x").status, 200);
    EXPECT_EQ(send("GET", peer_->virtualHostUrl(kBucket, "/content/v1/Android/other")).body, "x");
}

TEST_F(StoragePeerSigningTest, KeyWithSpacePlusAndNonAsciiLetterIsAccepted) {
    // The accented letter is two bytes in UTF-8, so it takes two escapes: %C3%A9. The plus must
    // become %2B and the space %20.
    const std::string key = "media/caf\xC3\xA9 menu+extra.txt";
    const std::string url = keyUrl(key);
    // Settles the URL's form first, so a refusal further down points to the signature and not to
    // the escaping.
    ASSERT_NE(url.find("/media/caf%C3%A9%20menu%2Bextra.txt"), std::string::npos) << url;

    Reply put = send("PUT", url, "menu");
    ASSERT_EQ(put.status, 200) << put.body;
    Reply get = send("GET", url);
    EXPECT_EQ(get.status, 200) << get.body;
    EXPECT_EQ(get.body, "menu");
    EXPECT_EQ(send("HEAD", url).status, 200);
    EXPECT_EQ(send("GET", peer_->pathStyleUrl(kBucket, "/" + HttpHelpers::UrlEncode(key, true))).body, "menu");

    // The peer stored the key itself, decoded once.
    Reply listing = send("GET", peer_->virtualHostUrl(kBucket, "/"));
    EXPECT_EQ(listing.status, 200) << listing.body;
    // The listing shows the raw key. A key stored while still escaped would appear with its
    // percent signs.
    EXPECT_NE(listing.body.find("<Key>" + key + "</Key>"), std::string::npos) << listing.body;
}

// Escaping the escaped path again, as the signer once did, is what the service refuses; this
// keeps the peer honest about the rule the signer follows.
TEST_F(StoragePeerSigningTest, DoublyEscapedCanonicalPathIsRefused) {
    const std::string url = keyUrl("media/a b.txt");
    // The object is stored with a proper signature, so the refusal below is not about a missing
    // key.
    ASSERT_EQ(send("PUT", url, "x").status, 200);

    engine::Uri uri(url);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    // The first eight characters of the stamp are the day. Taking them from the stamp keeps the
    // scope and X-Amz-Date on the same day even around midnight.
    const std::string date(stamp, 8);
    // The same map is signed and later sent, so the headers on both sides agree.
    AWS4SignerBase::HeaderMap map{{"Host", uri.authority()},
                                  {"X-Amz-Content-SHA256", std::string(AWS4SignerBase::EMPTY_BODY_SHA256)},
                                  {"X-Amz-Date", stamp}};
    const std::string names = AWS4SignerBase::CanonicalizeHeaderNames(map);
    // The path from the URL is already escaped, so encoding it once more turns "%20" into "%2520".
    // The empty line after it stands for the absent query; the headers, their names and the body
    // hash follow in the order the signature scheme lays down.
    const std::string canonical = "GET\n" + HttpHelpers::UrlEncode(uri.absolutePath(), true) + "\n\n" +
                                  AWS4SignerBase::CanonicalizeHeaders(map) + "\n" + names + "\n" +
                                  std::string(AWS4SignerBase::EMPTY_BODY_SHA256);
    ASSERT_NE(canonical.find("/media/a%2520b.txt"), std::string::npos);
    // The scope goes into both the signed text and the Credential field, and its day, region and
    // service also derive the key, so all of these must agree.
    const std::string scope = date + "/eu-west-1/s3/aws4_request";
    const std::string toSign = "AWS4-HMAC-SHA256\n" + std::string(stamp) + "\n" + scope + "\n" +
                               AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeHash(canonical), true);
    // The secret does not sign the text itself; a key bound to the day, region and service is
    // derived from it first.
    auto key = AWS4SignerBase::DeriveSigningKey(AWS4SignerBase::HMACSHA256, S3Peer::kSecret, "eu-west-1", date, "s3");
    const std::string signature =
        AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeKeyedHash(AWS4SignerBase::HMACSHA256, key, toSign), true);
    httplib::Headers headers(map.begin(), map.end());
    headers.emplace("Authorization", "AWS4-HMAC-SHA256 Credential=S3RVER/" + scope + ", SignedHeaders=" + names +
                                         ", Signature=" + signature);

    // The request itself goes out with the path escaped once, so it differs from the signed path.
    Reply refused = sendRaw("GET", uri.pathAndQuery(), headers);
    EXPECT_EQ(refused.status, 403);
    EXPECT_NE(refused.body.find("<Code>SignatureDoesNotMatch</Code>"), std::string::npos) << refused.body;
    // The same URL passes when signed normally, so neither the object nor its address caused the
    // refusal.
    EXPECT_EQ(send("GET", url).status, 200);
}

TEST_F(StoragePeerSigningTest, WrongSecretIsRefusedWithSignatureDoesNotMatch) {
    const std::string url = peer_->virtualHostUrl(kBucket, "/content/v1/Android/secret-test");
    ASSERT_EQ(send("PUT", url, "x").status, 200);

    identity_.m_Secret = "not-the-secret";
    for (const char* method : {"GET", "PUT"}) {
        // The body matters to the PUT alone: had it been accepted, "y" would have replaced "x",
        // which the last check would notice.
        Reply refused = send(method, url, "y");
        EXPECT_EQ(refused.status, 403) << method;
        EXPECT_NE(refused.body.find("<Code>SignatureDoesNotMatch</Code>"), std::string::npos) << refused.body;
    }
    // A HEAD reply has no body to hold the error code, so the status is all that can be checked.
    EXPECT_EQ(send("HEAD", url).status, 403);

    identity_.m_Secret = S3Peer::kSecret;
    EXPECT_EQ(send("GET", url).body, "x");  // the refused PUT changed nothing
}

TEST_F(StoragePeerSigningTest, RequestThatDiffersFromWhatWasSignedIsRefused) {
    const std::string signedUrl = peer_->virtualHostUrl(kBucket, "/content/v1/Android/a");
    ASSERT_EQ(send("PUT", signedUrl, "a").status, 200);

    // Signed for one key, sent for another.
    AWS4SignerForAuthorizationHeader signer;
    // Signed by hand because send() uses one URL for both signing and sending, and here the two
    // must differ.
    signer.EndpointUri = engine::Uri(signedUrl);
    signer.HttpMethod = "GET";
    signer.Service = "s3";
    signer.Region = "eu-west-1";
    AWS4SignerBase::HeaderMap map{{"X-Amz-Content-SHA256", std::string(AWS4SignerBase::EMPTY_BODY_SHA256)},
                                  {"content-type", "text/plain"}};
    const std::string authorization =
        signer.ComputeSignature(map, "", AWS4SignerBase::EMPTY_BODY_SHA256, S3Peer::kAccessKey, S3Peer::kSecret);
    httplib::Headers headers(map.begin(), map.end());
    headers.emplace("Authorization", authorization);
    // Host, headers and method are those that were signed; the last letter of the path is the one
    // difference.
    EXPECT_EQ(sendRaw("GET", "/content/v1/Android/b", headers).status, 403);

    // An upload whose body is not the one its hash was signed for.
    const std::string otherHash = AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeHash("other"), true);
    Reply mismatch = send("PUT", signedUrl, "tampered", otherHash);
    EXPECT_EQ(mismatch.status, 400);
    EXPECT_NE(mismatch.body.find("XAmzContentSHA256Mismatch"), std::string::npos) << mismatch.body;
    // Reading "a" back shows that the mismatched upload was refused before it replaced the object.
    EXPECT_EQ(send("GET", signedUrl).body, "a");
}

}  // namespace
