#include <gtest/gtest.h>

#include "engine/core/Strings.h"

TEST(StringsTest, EscapeControlKeepsTextAndEscapesWhatATerminalWouldObey) {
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
