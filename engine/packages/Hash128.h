#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The 128-bit version hash of a content package, written as 32 hex digits. The all-zero
// value is the "no hash" value: a package is never cached under it.
class Hash128 {
public:
    Hash128() = default;
    explicit Hash128(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    // Exactly 32 hex digits, either case; nothing for anything else.
    static std::optional<Hash128> parse(std::string_view text);
    // The first 16 bytes of the data (shorter data is zero-padded).
    static Hash128 fromBytes(const std::uint8_t* data, std::size_t size);

    std::string toString() const;  // 32 lower-case hex digits
    bool isValid() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const Hash128& a, const Hash128& b) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace engine
