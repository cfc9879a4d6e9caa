/*
 * Table tests for two string helpers: one makes control characters visible, the other fills in a
 * marker in a text.
 */
#include <gtest/gtest.h>

#include "engine/core/Strings.h"

TEST(StringsTest, EscapeControlKeepsTextAndEscapesWhatATerminalWouldObey) {
    // Control bytes and 0x7F become \x and two upper-case digits, while UTF-8 bytes pass through.
    // A backslash is doubled, so a literal "\x0A" in the input cannot be mistaken for an escaped
    // newline.
    const std::pair<std::string, std::string> cases[] = {
        {"Havenstad", "Havenstad"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\nb", "a\\x0Ab"},
        {"\x1B[2Jwiped", "\\x1B[2Jwiped"},
        {"tab\there", "tab\\x09here"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7F", "del\\x7F"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::Strings::escapeControl(in), out) << out;
}

TEST(StringsTest, ReplaceAllFillsEveryMarkerAsPlainText) {
    const struct {
        const char *text, *value, *out;
    } cases[] = {
        {"{0} locaties", "12", "12 locaties"}, {"{0} of {0}", "3", "3 of 3"}, {"{1} and {0}", "5", "{1} and 5"},
        {"no marker", "1", "no marker"},       {"{0}", "{0}", "{0}"},          {"", "1", ""},
    };
    // An inserted value is not searched again: filling "{0}" with "{0}" ends after one
    // replacement.
    for (const auto& c : cases) EXPECT_EQ(engine::Strings::replaceAll(c.text, "{0}", c.value), c.out) << c.text;
}
