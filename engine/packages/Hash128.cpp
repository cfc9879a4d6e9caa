/*
 * Converts version hashes between raw bytes and hex text; what toString writes, parse reads back
 * to the same value.
 */
#include "engine/packages/Hash128.h"

#include <algorithm>

#include "engine/core/Hex.h"

namespace engine {

std::optional<Hash128> Hash128::parse(std::string_view text) {
    if (text.size() != 32) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Characters 2i and 2i+1 make byte i, so 30 and 31 fill bytes[15]; one bad pair rejects
        // the whole text.
        const int byte = Hex::byteValue(text.substr(2 * i, 2));
        if (byte < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(byte);
    }
    return Hash128(bytes);
}

Hash128 Hash128::fromBytes(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, 16> bytes{};
    // A 32-byte digest is cut to its first 16 bytes, while 3 bytes of data leave the other 13 at
    // zero.
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    return Hash128(bytes);
}

std::string Hash128::toString() const {
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : bytes_) Hex::append(out, b, false);
    return out;
}

bool Hash128::isValid() const {
    return std::any_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b != 0; });
}

}  // namespace engine
