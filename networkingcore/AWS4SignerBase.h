#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Uri.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// Shared parts of AWS Signature Version 4: the constants, the canonical forms of a request
// and the key derivation. A signer is made per request and dropped afterwards; the hash
// objects behind it are created once for the process.
class AWS4SignerBase {
public:
    // Header name -> value, as the caller will put them on the request.
    using HeaderMap = std::map<std::string, std::string>;
    // A SHA-256 digest or HMAC-SHA256 code.
    using Hash = std::array<unsigned char, 32>;

    static constexpr std::string_view EMPTY_BODY_SHA256 =
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    static constexpr std::string_view SCHEME = "AWS4";
    static constexpr std::string_view ALGORITHM = "HMAC-SHA256";
    static constexpr std::string_view TERMINATOR = "aws4_request";
    static constexpr std::string_view ISO8601BasicFormat = "yyyyMMddTHHmmssZ";
    static constexpr std::string_view DateStringFormat = "yyyyMMdd";
    static constexpr std::string_view X_Amz_Algorithm = "X-Amz-Algorithm";
    static constexpr std::string_view X_Amz_Credential = "X-Amz-Credential";
    static constexpr std::string_view X_Amz_SignedHeaders = "X-Amz-SignedHeaders";
    static constexpr std::string_view X_Amz_Date = "X-Amz-Date";
    static constexpr std::string_view X_Amz_Signature = "X-Amz-Signature";
    static constexpr std::string_view X_Amz_Expires = "X-Amz-Expires";
    static constexpr std::string_view X_Amz_Content_SHA256 = "X-Amz-Content-SHA256";
    static constexpr std::string_view X_Amz_Decoded_Content_Length = "X-Amz-Decoded-Content-Length";
    static constexpr std::string_view X_Amz_Meta_UUID = "X-Amz-Meta-UUID";
    static constexpr std::string_view HMACSHA256 = "HMACSHA256";
    // Header values are folded by this pattern (runs of white space become one blank).
    static constexpr std::string_view CompressWhitespaceRegex = "\\s+";
    static constexpr std::string_view CanonicalRequestHashAlgorithm = "SHA-256";

    virtual ~AWS4SignerBase() = default;

    // Set by the caller before signing.
    engine::Uri EndpointUri;
    std::string HttpMethod;
    std::string Service;
    std::string Region;

    // Lower-cased header names in sorted order, joined with ";".
    static std::string CanonicalizeHeaderNames(const HeaderMap& headers);
    // "name:value\n" per header in the same order, values trimmed and white space folded.
    static std::string CanonicalizeHeaders(const HeaderMap& headers);
    // The path as the storage service computes it from the object key: the URL's path
    // decoded once and encoded once, so an escape in the URL is not escaped a second time.
    static std::string CanonicalResourcePath(const engine::Uri& uri);
    static std::string CanonicalizeRequest(const engine::Uri& endpointUri, std::string_view httpMethod,
                                           std::string_view queryParameters,
                                           std::string_view canonicalizedHeaderNames,
                                           std::string_view canonicalizedHeaders, std::string_view bodyHash);
    static Hash DeriveSigningKey(std::string_view algorithm, std::string_view secret, std::string_view region,
                                 std::string_view date, std::string_view service);
    // HMAC-SHA256 of data; `algorithm` must be HMACSHA256 (an unknown name logs an error and
    // gives an all-zero code, which the service refuses).
    static Hash ComputeKeyedHash(std::string_view algorithm, std::span<const unsigned char> key,
                                 std::string_view data);
    // SHA-256 of data, e.g. of an upload body for X-Amz-Content-SHA256.
    static Hash ComputeHash(std::string_view data);
    static std::string ToHexString(std::span<const unsigned char> data, bool lowercase);

protected:
    // Both canonical header forms from one sort; either output may be null.
    static void CanonicalizeHeadersAndNames(const HeaderMap& headers, std::string* names, std::string* canonical);

    AWS4SignerBase() = default;
    AWS4SignerBase(const AWS4SignerBase&) = default;
    AWS4SignerBase& operator=(const AWS4SignerBase&) = default;
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
