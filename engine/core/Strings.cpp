/*
 * Text helpers that share no state and leave their input alone. Where the others build new
 * strings, trim returns a view into the caller's storage, valid only as long as that lives.
 * Characters go through unsigned char first because the C character functions are undefined for
 * negative values.
 */
#include "engine/core/Strings.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string_view Strings::trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string Strings::lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Strings::equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Strings::escapeControl(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Doubled so that text already reading \x1B stays distinct from an escaped byte 0x1B,
        // whose two digits come from its high and low four bits, 1 and B.
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Strings::replaceAll(std::string_view text, std::string_view marker, std::string_view value) {
    // An empty marker would match at the same place forever.
    if (marker.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(marker, at);
        out.append(text.substr(at, next - at));
        if (next == std::string_view::npos) return out;
        out.append(value);
        // The search goes on in the source text, so a marker inside the inserted value is not
        // replaced again.
        at = next + marker.size();
    }
}

}  // namespace engine
