#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"

namespace engine {

// One stretch of text in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::optional<Color> color;
    std::optional<float> size;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Reads the rich-text tags of text labels: <b>, <i>, <u>, <s>, <color=...> (an HTML colour
// text, quoted or not), <size=...> (points) and their closings, and <br> for a line break.
// A closing tag ends the innermost open tag of its name when that is the innermost open
// tag at all; a tag left open lasts to the end. Anything else in angle brackets (unknown
// tags, bad values, stray closings) is text and shown as it stands.
class RichText {
public:
    static std::vector<TextRun> parse(std::string_view markup);
    static std::string plainText(std::string_view markup);
};

}  // namespace engine
