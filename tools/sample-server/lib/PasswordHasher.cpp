/*
 * Turns a password into a self-describing text and checks a password against such a text. hash()
 * draws a salt, derives the key and joins scheme, iteration count, salt and key with "$"; verify()
 * splits that text, repeats the derivation with the stored salt and count, and compares the
 * results.
 */
#include "tools/sample-server/lib/PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace sampleserver {
namespace {

constexpr std::string_view SCHEME = "pbkdf2-sha256";
constexpr std::size_t SALT_BYTES = 16;
constexpr std::size_t HASH_BYTES = 32;

std::string toHex(const std::vector<unsigned char>& bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

// Gives nothing for empty text, an odd length or a character that is not a hex digit. "0aff"
// becomes the bytes 10 and 255; in "4g" parsing stops after one character, so the end check
// rejects it.
std::optional<std::vector<unsigned char>> fromHex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char* first = text.data() + 2 * i;
        auto [end, error] = std::from_chars(first, first + 2, out[i], 16);
        if (error != std::errc() || end != first + 2) return std::nullopt;
    }
    return out;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(HASH_BYTES);
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), static_cast<int>(out.size()), out.data());
    return out;
}

}  // namespace

std::string PasswordHasher::hash(std::string_view password) {
    std::vector<unsigned char> salt(SALT_BYTES);
    RAND_bytes(salt.data(), static_cast<int>(salt.size()));
    // The salt takes 32 hex digits and the key 64. Neither hex nor the scheme name contains "$",
    // so verify() can split on it.
    return fmt::format("{}${}${}${}", SCHEME, ITERATIONS, toHex(salt), toHex(derive(password, salt, ITERATIONS)));
}

bool PasswordHasher::verify(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = stored.find('$', start);
        // The last part has no "$" after it and runs to the end of the text.
        parts.push_back(stored.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != SCHEME) return false;
    int iterations = 0;
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The whole field must be a number, so "1000x" is refused. The count comes from the stored
    // text, not from ITERATIONS, which keeps older hashes valid when that constant changes.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1) return false;
    auto salt = fromHex(parts[2]);
    auto expected = fromHex(parts[3]);
    // The length check must come before the comparison, which reads HASH_BYTES from both buffers.
    if (!salt || !expected || expected->size() != HASH_BYTES) return false;
    const auto actual = derive(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike an ordinary
    // comparison.
    return CRYPTO_memcmp(actual.data(), expected->data(), HASH_BYTES) == 0;
}

}  // namespace sampleserver
