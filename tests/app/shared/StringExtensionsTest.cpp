/*
 * Runs the HTML stripper over a table of inputs, from breaks and conditional comments to broken
 * bytes and text without tags, and compares each result.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/shared/StringExtensions.h"
#include "engine/core/Log.h"

namespace {

TEST(StringExtensionsTest, StripHtml) {
    // Only some entities are decoded: &nbsp; becomes a space, but &amp; stays as written. The
    // blank line between two paragraphs shrinks to one newline.
    struct Case {
        std::string html, plain;
    } cases[] = {
        {"a&nbsp;b<br>c", "a b\nc"},
        {"<p>Hello</p>\n   \n<p>World</p>", "Hello\nWorld"},
        {"Fish &amp; chips", "Fish &amp; chips"},
        // Each conditional comment ends at its own closing; the text between them stays.
        {"<!--[if gte mso 9]><xml><o:Office/></xml><![endif]--><p>Welkom bij de haven.</p>"
         "<!--[if gte mso 10]><style>p{}</style><![endif]--><p>Loop naar de kraan.</p>",
         "Welkom bij de haven.Loop naar de kraan."},
        {"<b>kapot \xff\xfe tekst</b> <i>\xc3</i>", "kapot \xff\xfe tekst \xc3"},
        {"<p>Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x9a\xb2</p>", "Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x9a\xb2"},
        {"", ""},
        {"1 < 2", "1 < 2"},
    };
    // Empties the log first, so the last check concerns this loop alone.
    engine::Log::clearCaptured();
    for (const auto& c : cases) EXPECT_EQ(StringExtensions::StripHtml(c.html), c.plain) << c.html;
    EXPECT_FALSE(engine::Log::contains("StripHtml", engine::LogLevel::Error)) << "invalid UTF-8 is no match error";
}

}  // namespace
