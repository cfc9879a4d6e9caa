/*
 * Turns a request's method, URL, query, headers and body hash into an Authorization value under
 * AWS Signature Version 4. One clock reading supplies the date header, the scope and the text to
 * sign; the canonical request enters that text as a hash, and a key derived from the secret signs
 * it. The endpoint, method, region and service fields must be set before signing. Only the derived
 * key outlives a call, held separately by each thread.
 */
#include "networkingcore/AWS4SignerForAuthorizationHeader.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return fold(x) == fold(y);
    });
}

// Replaces any entry of that name in another letter case, so that a map signed twice does
// not carry two dates.
void setHeader(AWS4SignerBase::HeaderMap& headers, std::string_view name, std::string value) {
    // emplace leaves an existing key untouched, so an old entry, even one of the same spelling,
    // has to go first.
    std::erase_if(headers, [&](const auto& entry) { return equalsIgnoreCase(entry.first, name); });
    headers.emplace(std::string(name), std::move(value));
}

// "name=value" pairs sorted by name (then value), joined with "&"; values stay as given.
std::string canonicalQuery(std::string_view queryParameters) {
    // Without this the loop below would run once on empty text and produce a lone "=".
    if (queryParameters.empty()) return {};
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    std::size_t start = 0;
    // With "b=2&a" the parts are "b=2" and "a", then start becomes 6, past the size of 5, and the
    // loop ends; the result is "a=&b=2".
    while (start <= queryParameters.size()) {
        std::size_t end = queryParameters.find('&', start);
        if (end == std::string_view::npos) end = queryParameters.size();
        std::string_view part = queryParameters.substr(start, end - start);
        // Only the first "=" separates, so "k=a=b" has the value "a=b"; a part with none gets an
        // empty value and still an "=" in the output.
        std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) pairs.emplace_back(part, std::string_view{});
        else pairs.emplace_back(part.substr(0, eq), part.substr(eq + 1));
        start = end + 1;
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        out += name;
        out.push_back('=');
        out += value;
    }
    return out;
}

// yyyyMMddTHHmmssZ of the UTC second.
std::string basicTimestamp(engine::Clock::TimePoint now) {
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(now - day)};
    std::string out = "00000000T000000Z";
    auto put = [&out](std::size_t at, unsigned value, std::size_t digits) {
        // Digits are written from the right and padded with zeros: put(4, 7, 2) sets out[5] to
        // '7', then out[4] to '0'. The T and Z of the template stay as they are.
        for (std::size_t i = digits; i-- > 0; value /= 10) out[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    put(4, static_cast<unsigned>(date.month()), 2);
    put(6, static_cast<unsigned>(date.day()), 2);
    put(9, static_cast<unsigned>(time.hours().count()), 2);
    put(11, static_cast<unsigned>(time.minutes().count()), 2);
    put(13, static_cast<unsigned>(time.seconds().count()), 2);
    return out;
}

// The derived key depends only on the secret, the day, the region and the service, so it is
// kept for the last such scope of each thread, as the service's own client libraries do; it
// saves four of the five keyed hashes of a signature. The entry is identified by the secret's
// digest, so no copy of the secret is kept.
const AWS4SignerBase::Hash& signingKey(std::string_view secret, std::string_view region, std::string_view date,
                                       std::string_view service) {
    struct Entry {
        bool valid = false;
        AWS4SignerBase::Hash secretDigest{};
        std::string date;
        std::string region;
        std::string service;
        AWS4SignerBase::Hash key{};
    };
    // One entry per thread needs no lock. The returned reference points into it, so a later call
    // on the same thread with another scope changes the key behind it.
    thread_local Entry entry;
    const AWS4SignerBase::Hash digest = AWS4SignerBase::ComputeHash(secret);
    if (!entry.valid || entry.secretDigest != digest || entry.date != date || entry.region != region ||
        entry.service != service) {
        entry.key = AWS4SignerBase::DeriveSigningKey(AWS4SignerBase::HMACSHA256, secret, region, date, service);
        entry.secretDigest = digest;
        entry.date = date;
        entry.region = region;
        entry.service = service;
        entry.valid = true;
    }
    return entry.key;
}

}  // namespace

std::string AWS4SignerForAuthorizationHeader::ComputeSignature(HeaderMap& headers, std::string_view queryParameters,
                                                               std::string_view bodyHash,
                                                               std::string_view awsAccessKey,
                                                               std::string_view awsSecretKey) const {
    const std::string timestamp = basicTimestamp(engine::Clock::utcNow());
    // A view into timestamp, which has to outlive it; both come from one clock reading, so day and
    // second agree even around midnight.
    const std::string_view dateStamp = std::string_view(timestamp).substr(0, DateStringFormat.size());

    // Both headers go in before the canonical forms are built, since whatever is added to the map
    // afterwards is not covered by the signature.
    setHeader(headers, X_Amz_Date, timestamp);
    setHeader(headers, "Host", EndpointUri.authority());

    std::string signedHeaders;
    std::string canonicalHeaders;
    // signedHeaders is used twice, in the canonical request and in the result; the two must be
    // identical for the service to arrive at the same signature.
    CanonicalizeHeadersAndNames(headers, &signedHeaders, &canonicalHeaders);
    std::string canonicalRequest = CanonicalizeRequest(EndpointUri, HttpMethod, canonicalQuery(queryParameters),
                                                       signedHeaders, canonicalHeaders, bodyHash);

    std::string scope;
    scope.reserve(dateStamp.size() + Region.size() + Service.size() + TERMINATOR.size() + 3);
    scope.append(dateStamp).append("/").append(Region).append("/").append(Service).append("/").append(TERMINATOR);

    std::string stringToSign;
    stringToSign.reserve(SCHEME.size() + ALGORITHM.size() + 1 + timestamp.size() + scope.size() + 64 + 3);
    stringToSign.append(SCHEME).append("-").append(ALGORITHM).append("\n");
    stringToSign.append(timestamp).append("\n");
    stringToSign.append(scope).append("\n");
    stringToSign.append(ToHexString(ComputeHash(canonicalRequest), true));

    const Hash& key = signingKey(awsSecretKey, Region, dateStamp, Service);
    const std::string signature = ToHexString(ComputeKeyedHash(HMACSHA256, key, stringToSign), true);

    std::string authorization;
    // The fixed text and the 64 hex digits of the signature take 121 characters, so 128 covers
    // them without a second allocation.
    authorization.reserve(128 + awsAccessKey.size() + scope.size() + signedHeaders.size());
    authorization.append(SCHEME).append("-").append(ALGORITHM).append(" ");
    authorization.append("Credential=").append(awsAccessKey).append("/").append(scope).append(", ");
    authorization.append("SignedHeaders=").append(signedHeaders).append(", ");
    authorization.append("Signature=").append(signature);
    return authorization;
}

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
