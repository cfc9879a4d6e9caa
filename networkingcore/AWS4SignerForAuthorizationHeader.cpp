#include "networkingcore/AWS4SignerForAuthorizationHeader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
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
    std::erase_if(headers, [&](const auto& entry) { return equalsIgnoreCase(entry.first, name); });
    headers.emplace(std::string(name), std::move(value));
}

// "name=value" pairs sorted by name (then value), joined with "&"; values stay as given.
std::string canonicalQuery(std::string_view queryParameters) {
    if (queryParameters.empty()) return {};
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    std::size_t start = 0;
    while (start <= queryParameters.size()) {
        std::size_t end = queryParameters.find('&', start);
        if (end == std::string_view::npos) end = queryParameters.size();
        std::string_view part = queryParameters.substr(start, end - start);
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

}  // namespace

std::string AWS4SignerForAuthorizationHeader::ComputeSignature(HeaderMap& headers, std::string_view queryParameters,
                                                               std::string_view bodyHash,
                                                               std::string_view awsAccessKey,
                                                               std::string_view awsSecretKey) const {
    // yyyyMMddTHHmmssZ and yyyyMMdd of the same second.
    std::time_t now = std::chrono::system_clock::to_time_t(engine::Clock::utcNow());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[72];
    int length = std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900,
                               utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::string timestamp(buffer, static_cast<std::size_t>(std::max(length, 0)));
    std::string_view dateStamp = std::string_view(timestamp).substr(0, 8);

    setHeader(headers, X_Amz_Date, timestamp);
    setHeader(headers, "Host", EndpointUri.authority());

    std::string signedHeaders = CanonicalizeHeaderNames(headers);
    std::string canonicalHeaders = CanonicalizeHeaders(headers);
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

    Hash key = DeriveSigningKey(HMACSHA256, awsSecretKey, Region, dateStamp, Service);
    std::string signature = ToHexString(ComputeKeyedHash(HMACSHA256, key, stringToSign), true);

    std::string authorization;
    authorization.reserve(128 + awsAccessKey.size() + scope.size() + signedHeaders.size());
    authorization.append(SCHEME).append("-").append(ALGORITHM).append(" ");
    authorization.append("Credential=").append(awsAccessKey).append("/").append(scope).append(", ");
    authorization.append("SignedHeaders=").append(signedHeaders).append(", ");
    authorization.append("Signature=").append(signature);
    return authorization;
}

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
