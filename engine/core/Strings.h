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
};

}  // namespace engine
