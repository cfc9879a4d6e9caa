#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Hex digits as URIs, hashes and signatures write them.
class Hex {
public:
    // The value of one hex digit, either case; -1 for anything else.
    static constexpr int digitValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The byte written by two hex digits at text[0] and text[1], or -1 when either is not one.
    static constexpr int byteValue(std::string_view text) {
        if (text.size() < 2) return -1;
        const int hi = digitValue(text[0]);
        const int lo = digitValue(text[1]);
        return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    }

    // Appends the two digits of a byte.
    static void append(std::string& out, std::uint8_t byte, bool upperCase) {
        const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
};

}  // namespace engine
