#pragma once

#include <string>
#include <string_view>

namespace sampleserver {

// Stored passwords: PBKDF2-HMAC-SHA256 with a random salt, kept as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" so the cost can rise later without
// breaking stored accounts. Nothing else of a password is ever kept.
class PasswordHasher {
public:
    static constexpr int ITERATIONS = 100000;

    // A fresh salted hash of password.
    static std::string hash(std::string_view password);
    // Whether password matches a stored hash; false for anything that is not one.
    static bool verify(std::string_view password, std::string_view stored);
};

}  // namespace sampleserver
