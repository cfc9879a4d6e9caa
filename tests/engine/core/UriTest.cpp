/*
 * Tests how text becomes a URI: surrounding whitespace is trimmed, bytes that need it are escaped
 * after the host, and a host containing whitespace makes parsing fail. The parts read back from a
 * parsed URI are in escaped form.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Uri.h"

namespace {

// Bytes a URI cannot hold are escaped after the authority, as the platform's URI type does;
// a host holding one is no host.
TEST(UriTest, BytesThatNeedEscapingAreEscapedAfterTheHost) {
    struct Case {
        const char* text;
        std::optional<std::string> escaped;
    } cases[] = {
        {"https://cdn.example.org/route 7/intro clip.mp3", "https://cdn.example.org/route%207/intro%20clip.mp3"},
        {"https://cdn.example.org/a%20b?q=x y#frag ment", "https://cdn.example.org/a%20b?q=x%20y#frag%20ment"},
        {"https://cdn.example.org/caf\xc3\xa9/\"<{|}>^`", "https://cdn.example.org/caf%C3%A9/%22%3C%7B%7C%7D%3E%5E%60"},
        {"  https://cdn.example.org/trimmed\n", "https://cdn.example.org/trimmed"},
        {"https://cdn example.org/a", std::nullopt},
        {"https://cdn.example.org\t/a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto uri = engine::Uri::parse(c.text);
        // An ASSERT leaves the test on a mismatch, so the dereference of c.escaped below is
        // reached only when it has a value. An existing "%20" stays single, and '?' and '#' keep
        // their role as separators.
        ASSERT_EQ(uri.has_value(), c.escaped.has_value());
        if (uri) {
            EXPECT_EQ(uri->toString(), *c.escaped);
        }
    }
    const engine::Uri spaced("https://cdn.example.org/route 7/a.png?x=1");
    EXPECT_EQ(spaced.absolutePath(), "/route%207/a.png");
    // The query includes its leading '?'.
    EXPECT_EQ(spaced.query(), "?x=1");
    EXPECT_EQ(spaced.host(), "cdn.example.org");
}

}  // namespace
