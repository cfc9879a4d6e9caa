/*
 * Pins down how hex digits are read and written by URI escaping and by 128-bit hashes. Reading
 * takes either case, while writing differs: URI escapes come out in upper case and hashes in lower
 * case. Malformed input also differs, since unescape leaves it in the text and Hash128::parse
 * rejects the whole string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Hex.h"
#include "engine/core/Uri.h"
#include "engine/packages/Hash128.h"

namespace {

// The percent-escapes of URIs and the digits of package hashes read and write hex the same way.
TEST(HexTest, PercentEscapesRoundTripAndBadEscapesStayAsWritten) {
    struct Case {
        std::string escaped, text;
    } cases[] = {
        {"a%20b", "a b"},       {"%2f%2F", "//"},  {"%41%7e", "A~"},
        {"100%", "100%"},       {"%4", "%4"},      {"%zz%g1", "%zz%g1"},
        {"%%41", "%A"},         {"+", "+"},        {"%00x", std::string("\0x", 2)},
    };
    // Scanning resumes right after a '%' that starts no valid escape: in "%%41" the first '%'
    // stays and "%41" becomes 'A'. A '+' is not turned into a space, and "%00" yields a real NUL,
    // hence the explicit length in the expected string.
    for (const auto& c : cases) EXPECT_EQ(engine::Uri::unescape(c.escaped), c.text) << c.escaped;

    const std::string all = "a-_.~Z9 /%\xff";
    EXPECT_EQ(engine::Uri::escapeDataString(all), "a-_.~Z9%20%2F%25%FF");
    // Bytes in the second argument are left unescaped, here the slash.
    EXPECT_EQ(engine::Uri::escapeDataString(all, "/"), "a-_.~Z9%20/%25%FF");
    EXPECT_EQ(engine::Uri::unescape(engine::Uri::escapeDataString(all)), all);
}

TEST(HexTest, HashesParseEitherCaseAndPrintLowerCase) {
    const auto hash = engine::Hash128::parse("0123456789ABCDEFfedcba9876543210");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->bytes()[0], 0x01);
    EXPECT_EQ(hash->bytes()[15], 0x10);
    EXPECT_EQ(hash->toString(), "0123456789abcdeffedcba9876543210");
    // In turn: 31 digits, 33 digits, a non-hex last character, and a leading space that keeps the
    // length at 32.
    for (const char* bad : {"0123456789abcdeffedcba987654321", "0123456789abcdeffedcba98765432100",
                            "0123456789abcdeffedcba987654321g", " 123456789abcdeffedcba9876543210"}) {
        EXPECT_FALSE(engine::Hash128::parse(bad)) << bad;
    }
    // Being in a static_assert, these calls must stay usable in constant expressions. The value -1
    // marks failure because it lies outside 0 to 255.
    static_assert(engine::Hex::byteValue("fF") == 255 && engine::Hex::byteValue("f") == -1 &&
                  engine::Hex::digitValue('G') == -1);
}

}  // namespace
