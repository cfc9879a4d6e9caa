#pragma once

#include <string>
#include <string_view>

namespace engine {

// Plain-ASCII text helpers for settings, headers, URIs and culture names; the C locale
// decides what is a blank and what a letter.
class Strings {
public:
    // Without leading and trailing blanks.
    static std::string_view trim(std::string_view text);
    static std::string lower(std::string_view text);
    static bool equalsIgnoringCase(std::string_view a, std::string_view b);
    // Outside text made safe for a terminal or a log line: every control character (below
    // 0x20, and 0x7F) as \xNN, a backslash doubled; everything else, UTF-8 included, kept.
    static std::string escapeControl(std::string_view text);
    // Every marker replaced by value as plain text: translations from a server fill their
    // "{0}" this way, since a format string with other braces would fail.
    static std::string replaceAll(std::string_view text, std::string_view marker, std::string_view value);
};

}  // namespace engine
