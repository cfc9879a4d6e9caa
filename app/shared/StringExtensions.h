#pragma once

#include <string>
#include <string_view>

// Texts from the route server arrive as HTML fragments; plain text elements show them
// through StripHtml.
class StringExtensions {
public:
    // Removes conditional comments (each up to its own closing), turns "&nbsp;" into a space
    // and "<br>" into a line feed, drops lines holding only white space (with the line
    // breaks after them) and then every remaining tag. Other entities stay as they are.
    // Invalid UTF-8 is matched around, never rejected; should a pattern still fail to
    // match, its step leaves the text as it was and logs why. Never lengthens the text.
    static std::string StripHtml(std::string_view s);
};
