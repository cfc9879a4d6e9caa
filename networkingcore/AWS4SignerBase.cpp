/*
 * Builds the canonical texts and the hashes that AWS Signature Version 4 signing works from, with
 * OpenSSL doing the hashing. Headers are sorted by lower-cased name and written as a list of names
 * and as name and value lines; CanonicalizeRequest joins both with the method, path, query and
 * body hash. DeriveSigningKey chains ComputeKeyedHash calls, each result being the key of the
 * next. The OpenSSL contexts are kept per thread and set up afresh for each hash. A hash that
 * fails is logged and comes back filled with zeros.
 */
#include "networkingcore/AWS4SignerBase.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "networkingcore/HttpHelpers.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void appendLower(std::string& out, std::string_view s) {
    // Only the part appended here is lowered; what out already held keeps its case.
    const std::size_t at = out.size();
    out += s;
    for (std::size_t i = at; i < out.size(); ++i) out[i] = lowerChar(out[i]);
}

// Appends the value trimmed, each run of white space folded into one blank.
void appendFolded(std::string& out, std::string_view value) {
    std::size_t i = 0;
    bool first = true;
    while (true) {
        while (i < value.size() && isSpace(value[i])) ++i;
        // Trailing white space ends here before a blank is written, and an empty or all-blank
        // value adds nothing. For example "  a   b " appends "a", then a blank and "b", then
        // returns.
        if (i == value.size()) return;
        std::size_t end = i;
        while (end < value.size() && !isSpace(value[end])) ++end;
        if (!first) out.push_back(' ');
        out.append(value.substr(i, end - i));
        first = false;
        i = end;
    }
}

// Headers by lower-cased name, in the order both canonical forms use.
std::vector<const AWS4SignerBase::HeaderMap::value_type*> sortedHeaders(const AWS4SignerBase::HeaderMap& headers) {
    // The pointers refer to entries of the caller's map, which must outlive the result and stay
    // unchanged while it is used.
    std::vector<const AWS4SignerBase::HeaderMap::value_type*> sorted;
    sorted.reserve(headers.size());
    for (const auto& entry : headers) sorted.push_back(&entry);
    // Compares without regard to ASCII case, so "Host" sorts before "X-Amz-Date" and "x-amz-date"
    // takes the same place as "X-Amz-Date".
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return std::lexicographical_compare(a->first.begin(), a->first.end(), b->first.begin(), b->first.end(),
                                            [](char x, char y) { return lowerChar(x) < lowerChar(y); });
    });
    return sorted;
}

struct MacContextDeleter {
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};
struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Fetched once for the process: OpenSSL's per-call fetch costs more than the hashing itself.
EVP_MAC* hmacAlgorithm() {
    static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

const EVP_MD* sha256Algorithm() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

// Signing runs on the main thread; a context per thread keeps other threads (tests,
// benchmarks) safe without locking.
EVP_MAC_CTX* hmacContext() {
    thread_local std::unique_ptr<EVP_MAC_CTX, MacContextDeleter> ctx = [] {
        std::unique_ptr<EVP_MAC_CTX, MacContextDeleter> made(EVP_MAC_CTX_new(hmacAlgorithm()));
        char digest[] = "SHA256";
        // A size of 0 makes OpenSSL measure the string itself. The digest is set once per context;
        // later EVP_MAC_init calls pass no parameters and so keep it.
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
        if (made) EVP_MAC_CTX_set_params(made.get(), params);
        return made;
    }();
    return ctx.get();
}

EVP_MD_CTX* digestContext() {
    thread_local std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> ctx(EVP_MD_CTX_new());
    return ctx.get();
}

std::span<const unsigned char> bytesOf(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

std::string AWS4SignerBase::CanonicalizeHeaderNames(const HeaderMap& headers) {
    std::string names;
    CanonicalizeHeadersAndNames(headers, &names, nullptr);
    return names;
}

std::string AWS4SignerBase::CanonicalizeHeaders(const HeaderMap& headers) {
    std::string canonical;
    CanonicalizeHeadersAndNames(headers, nullptr, &canonical);
    return canonical;
}

// Either output may be null and is then skipped. One pass over one sorted list fills both, so the
// names stand in the same order as the header lines.
void AWS4SignerBase::CanonicalizeHeadersAndNames(const HeaderMap& headers, std::string* names,
                                                 std::string* canonical) {
    const auto sorted = sortedHeaders(headers);
    std::size_t size = 0;
    // The 2 covers the colon and the newline of a header line. Folding and trimming only shorten a
    // value, so the sum is an upper bound for what either output gains.
    for (const auto* entry : sorted) size += entry->first.size() + entry->second.size() + 2;
    if (names) names->reserve(names->size() + size);
    if (canonical) canonical->reserve(canonical->size() + size);
    for (const auto* entry : sorted) {
        if (names) {
            // The separator depends on the string being non-empty, so names already in it on entry
            // are continued with a semicolon.
            if (!names->empty()) names->push_back(';');
            appendLower(*names, entry->first);
        }
        if (canonical) {
            appendLower(*canonical, entry->first);
            canonical->push_back(':');
            appendFolded(*canonical, entry->second);
            canonical->push_back('\n');
        }
    }
}

std::string AWS4SignerBase::CanonicalResourcePath(const engine::Uri& uri) {
    const std::string& path = uri.absolutePath();
    if (path.empty()) return "/";
    // Unescaping first keeps an escape that is already in the path from being encoded a second
    // time.
    return HttpHelpers::UrlEncode(engine::Uri::unescape(path), true);
}

std::string AWS4SignerBase::CanonicalizeRequest(const engine::Uri& endpointUri, std::string_view httpMethod,
                                                std::string_view queryParameters,
                                                std::string_view canonicalizedHeaderNames,
                                                std::string_view canonicalizedHeaders, std::string_view bodyHash) {
    std::string out;
    std::string path = CanonicalResourcePath(endpointUri);
    // The 5 is one newline for each of the five parts in the loop; the body hash comes last and
    // gets none.
    out.reserve(httpMethod.size() + path.size() + queryParameters.size() + canonicalizedHeaders.size() +
                canonicalizedHeaderNames.size() + bodyHash.size() + 5);
    // The order is fixed by the signature scheme. The header text already ends each line with a
    // newline, so the one added here leaves an empty line before the names. An empty query still
    // takes up its own line.
    for (std::string_view line : {httpMethod, std::string_view(path), queryParameters, canonicalizedHeaders,
                                  canonicalizedHeaderNames}) {
        out += line;
        out.push_back('\n');
    }
    out += bodyHash;
    return out;
}

AWS4SignerBase::Hash AWS4SignerBase::DeriveSigningKey(std::string_view algorithm, std::string_view secret,
                                                      std::string_view region, std::string_view date,
                                                      std::string_view service) {
    std::string first;
    first.reserve(SCHEME.size() + secret.size());
    first += SCHEME;
    first += secret;
    // The chain runs date, region, service, terminator, while the parameters list region before
    // date. All are string views, so swapped arguments would compile and give a different key.
    Hash key = ComputeKeyedHash(algorithm, bytesOf(first), date);
    key = ComputeKeyedHash(algorithm, key, region);
    key = ComputeKeyedHash(algorithm, key, service);
    return ComputeKeyedHash(algorithm, key, TERMINATOR);
}

AWS4SignerBase::Hash AWS4SignerBase::ComputeKeyedHash(std::string_view algorithm, std::span<const unsigned char> key,
                                                      std::string_view data) {
    Hash out{};
    // Any other algorithm name logs an error and returns the zero-filled hash without touching
    // OpenSSL.
    if (algorithm != HMACSHA256) {
        engine::Log::error("[AWS4Signer] Unsupported keyed hash algorithm: " + std::string(algorithm));
        return out;
    }
    EVP_MAC_CTX* ctx = hmacContext();
    std::size_t written = 0;
    // Initializing with a key restarts the thread's context, so nothing of an earlier hash,
    // finished or failed, carries over.
    if (!ctx || !EVP_MAC_init(ctx, key.data(), key.size(), nullptr) ||
        !EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size()) ||
        !EVP_MAC_final(ctx, out.data(), &written, out.size())) {
        engine::Log::error("[AWS4Signer] HMAC-SHA256 failed");
        // Clears whatever a failed call may have written, so a failure always gives the same
        // zero-filled result.
        out.fill(0);
    }
    return out;
}

AWS4SignerBase::Hash AWS4SignerBase::ComputeHash(std::string_view data) {
    Hash out{};
    EVP_MD_CTX* ctx = digestContext();
    unsigned int written = 0;
    // Initializing again lets the thread's one context serve every call; a context that could not
    // be created takes the same failure path.
    if (!ctx || !EVP_DigestInit_ex2(ctx, sha256Algorithm(), nullptr) ||
        !EVP_DigestUpdate(ctx, data.data(), data.size()) || !EVP_DigestFinal_ex(ctx, out.data(), &written)) {
        engine::Log::error("[AWS4Signer] SHA-256 failed");
        out.fill(0);
    }
    return out;
}

std::string AWS4SignerBase::ToHexString(std::span<const unsigned char> data, bool lowercase) {
    const char* digits = lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out(data.size() * 2, '0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The high four bits give the first digit and the low four the second: 0x3C becomes "3c",
        // or "3C" when lowercase is false.
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    return out;
}

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
