/*
 * Runs UrlEncode over a table in which each row holds a text, the path flag and the exact output
 * expected, one test per row.
 */
#include "networkingcore/HttpHelpers.h"

#include <gtest/gtest.h>

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::HttpHelpers;

struct EncodeCase {
    const char* text;
    // When set, slashes stay as separators: "/a:b" becomes "/a%3Ab", against "%2Fa%3Ab" when
    // unset. The colon is escaped either way.
    bool isPath;
    const char* expected;
};

class UrlEncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTest, EncodesAllButTheUnreservedCharacters) {
    EXPECT_EQ(HttpHelpers::UrlEncode(GetParam().text, GetParam().isPath), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncodeTest,
    testing::Values(EncodeCase{"AZaz09-_.~", false, "AZaz09-_.~"},
                    EncodeCase{"/a:b", false, "%2Fa%3Ab"},
                    EncodeCase{"/a:b", true, "/a%3Ab"},
                    EncodeCase{"a b+c", true, "a%20b%2Bc"},
                    EncodeCase{"100%", true, "100%25"},
                    EncodeCase{"k=v&x", false, "k%3Dv%26x"},
                    // Non-ASCII letters are not "letters" here: each UTF-8 byte is escaped,
                    // upper-case hex.
                    EncodeCase{"caf\xC3\xA9", true, "caf%C3%A9"},
                    EncodeCase{"\xE2\x82\xAC", false, "%E2%82%AC"},
                    EncodeCase{"", true, ""}));

}  // namespace
