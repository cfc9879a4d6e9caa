/*
 * Pins four text helpers by exact input and output: renaming a JSON key, masking tokens in logged
 * URLs, reading a flat translation object, and checking that a member holds an object. They take
 * plain strings, so the tests share no state or fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/route/records/EventKeyRenaming.h"
#include "app/route/records/JsonPresence.h"
#include "app/shared/RequestLog.h"
#include "app/route/records/TranslationFile.h"

namespace {

// A string counts as a key when a colon follows its closing quote, with spaces or a line break
// allowed between. The value of event_type and the array element therefore stay.
TEST(EventKeyRenamingTest, RenamesOnlyTheEventKey) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"events":[{"event":{"id":1}}]})", R"({"events":[{"eventDetails":{"id":1}}]})"},
        {R"({"event" :  {"id":1}, "event"
            : 2})", R"({"eventDetails" :  {"id":1}, "eventDetails"
            : 2})"},
        // Values and text inside strings stay.
        {R"({"event_type":"event","t":"say \"event\": now","x":["event"]})",
         R"({"event_type":"event","t":"say \"event\": now","x":["event"]})"},
        {R"({"a\"event":1,"Event":2})", R"({"a\"event":1,"Event":2})"},
        // Cut short: copied as it is.
        {R"({"event)", R"({"event)"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventKeyRenaming::Apply(c.in), c.out) << c.in;
}

// The parameter name has to match whole, so my_access_token stays. A value ends at & or #, which
// leaves bundle_id and the fragment readable.
TEST(RequestLogTest, MasksEveryAccessTokenValue) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h/v2/appid?access_token=abc&bundle_id=x", "http://h/v2/appid?access_token=***&bundle_id=x"},
        {"http://h/v2/e?app_id=7&access_token=abc", "http://h/v2/e?app_id=7&access_token=***"},
        {"http://h/v2/e?access_token=abc&x=1&access_token=def#frag", "http://h/v2/e?access_token=***&x=1&access_token=***#frag"},
        {"http://h/v2/e?my_access_token=abc", "http://h/v2/e?my_access_token=abc"},
        {"http://h/files/route.js", "http://h/files/route.js"},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestLog::masked(c.in), c.out) << c.in;
}

// Members that are not text, here b and c, are left out without failing the read, while empty text
// is kept as a term.
TEST(TranslationFileTest, ReadsTextTermsOfAFlatObject) {
    auto terms = TranslationFile::read(R"({"a": "A", "b": 2, "c": {"d": "x"}, "e": ""})");
    ASSERT_TRUE(terms);
    EXPECT_EQ(*terms, (std::map<std::string, std::string>{{"a", "A"}, {"e", ""}}));
    EXPECT_FALSE(TranslationFile::read("[\"a\"]"));
    EXPECT_FALSE(TranslationFile::read(""));
}

// Null counts as missing here. A record read from the same reply would be empty in both cases and
// could not tell them apart from {}.
TEST(JsonPresenceTest, TellsAMissingMemberFromAnEmptyOne) {
    EXPECT_TRUE(JsonPresence::hasObject(R"({"startingpoint": {}})", "startingpoint"));
    EXPECT_FALSE(JsonPresence::hasObject("{}", "startingpoint"));
    EXPECT_FALSE(JsonPresence::hasObject(R"({"startingpoint": null})", "startingpoint"));
    EXPECT_FALSE(JsonPresence::hasObject("not json", "startingpoint"));
}

}  // namespace
