/*
 * Turns HTML colour texts into Color values and back. Parsing runs through parseHtmlString: text
 * after a leading "#" goes straight to parseHex, and other text is looked up in a name table whose
 * digits go through the same parseHex. Writing turns each channel into a byte and prints two
 * digits without "#", so the result needs a "#" in front before it parses again.
 */
#include "engine/ui/ColorUtility.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    const char* hex;
};

// Each entry holds eight digits without "#", the form parseHex takes.
constexpr std::array<NamedColor, 23> NAMES{{
    {"red", "FF0000FF"},     {"cyan", "00FFFFFF"},     {"blue", "0000FFFF"},    {"darkblue", "0000A0FF"},
    {"lightblue", "ADD8E6FF"}, {"purple", "800080FF"}, {"yellow", "FFFF00FF"},  {"lime", "00FF00FF"},
    {"fuchsia", "FF00FFFF"}, {"white", "FFFFFFFF"},    {"silver", "C0C0C0FF"},  {"grey", "808080FF"},
    {"gray", "808080FF"},    {"black", "000000FF"},    {"orange", "FFA500FF"},  {"brown", "A52A2AFF"},
    {"maroon", "800000FF"},  {"green", "008000FF"},    {"olive", "808000FF"},   {"navy", "000080FF"},
    {"teal", "008080FF"},    {"aqua", "00FFFFFF"},     {"magenta", "FF00FFFF"},
}};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of one of the four hexadecimal forms, without "#".
std::optional<Color> parseHex(std::string_view digits) {
    const std::size_t n = digits.size();
    // Other lengths fail here, including the empty rest of a lone "#", so the digit reads below
    // stay in range.
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t c = 0; c < channels; ++c) {
        int v = 0;
        if (shortForm) {
            const int d = hexDigit(digits[c]);
            if (d < 0) return std::nullopt;
            // A single digit counts as itself doubled: A is 10, and 10 * 17 = 170, the same as AA.
            v = d * 17;
        } else {
            const int hi = hexDigit(digits[2 * c]), lo = hexDigit(digits[2 * c + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            v = hi * 16 + lo;
        }
        values[c] = static_cast<float>(v) / 255.0f;
    }
    return Color{values[0], values[1], values[2], values[3]};
}

int byte(float channel) {
    // NaN would pass through clamp, and lround has no defined result for it.
    if (std::isnan(channel)) return 0;
    // Halves round away from zero: 0.5 gives 127.5, then 128, written as 80.
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::optional<Color> ColorUtility::parseHtmlString(std::string_view text) {
    if (!text.empty() && text.front() == '#') return parseHex(text.substr(1));
    for (const auto& named : NAMES) {
        if (equalsIgnoreCase(text, named.name)) return parseHex(named.hex);
    }
    // Digits without "#" end up here too, since they match no name.
    return std::nullopt;
}

bool ColorUtility::tryParseHtmlString(std::string_view text, Color& color) {
    auto parsed = parseHtmlString(text);
    // On failure the caller's color keeps its old value.
    if (!parsed) return false;
    color = *parsed;
    return true;
}

std::string ColorUtility::toHtmlStringRGB(const Color& c) {
    return fmt::format("{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

std::string ColorUtility::toHtmlStringRGBA(const Color& c) {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

}  // namespace engine
