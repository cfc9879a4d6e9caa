/*
 * Checks JSON reading, overwriting and writing on small records that describe themselves. A
 * record's Fields method passes each key with a reference to its member, so one listing drives
 * both FromJson and ToJson, and the defaulted comparison lets a test check a whole record at once.
 * Reading rules sit in a table of texts and checks, while the overwrite tests start from
 * storedRoute() and compare with a second, edited copy. The captured log is shared between tests,
 * so those that look at it clear it first.
 */
#include "engine/json/JsonUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::JsonUtility;

struct Image {
    int id = 0;
    std::string url;
    std::string updated_at;
    // The order of these calls is the order of the keys in the output, which
    // PrintsEveryFieldCompactOrPretty compares as exact text. A member left out here would still
    // be compared by operator==, but neither read nor written.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("url", url);
        v("updated_at", updated_at);
    }
    bool operator==(const Image&) const = default;
};

struct Poi {
    int id = 0;
    double latitude = 0;
    std::string name;
    Image image;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("latitude", latitude);
        v("name", name);
        v("image", image);
    }
    bool operator==(const Poi&) const = default;
};

// Covers the kinds of field the reader must tell apart: two integer widths, two float widths,
// bool, text, a nested record, and lists of records, text, numbers, bools and lists.
struct Route {
    int id = 0;
    int status = 7;  // a default that is not zero shows "left at its default" apart from "zeroed"
    std::int64_t big = 0;
    float length = 0;
    double north = 0;
    bool published = false;
    // Not empty, so a null that leaves the default can be told from one that clears the text.
    std::string name = "unnamed";
    Image image;
    std::vector<Poi> routepois;
    std::vector<std::string> compass;
    std::vector<int> numbers;
    // std::vector<bool> packs its elements as bits and hands out proxies instead of bool
    // references, so code that fills list elements by reference can't treat it like the other
    // lists.
    std::vector<bool> flags;
    std::vector<std::vector<double>> line;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("status", status);
        v("big", big);
        v("length", length);
        v("north", north);
        v("published", published);
        v("name", name);
        v("image", image);
        v("routepois", routepois);
        v("compass", compass);
        v("numbers", numbers);
        v("flags", flags);
        v("line", line);
    }
    // Floating-point members are compared with plain ==, so a record holding NaN is not even equal
    // to itself. Tests with NaN must check single fields instead.
    bool operator==(const Route&) const = default;
};

// Reduces the list to its ids in order, so one comparison covers length, order and which elements
// are defaults (id 0).
std::vector<int> poiIds(const Route& r) {
    std::vector<int> ids;
    for (const Poi& p : r.routepois) {
        ids.push_back(p.id);
    }
    return ids;
}

// A text that must parse, with the check to run on the resulting record. Texts that must fail
// belong to the test after this table's loop, because the loop requires a value.
struct ReadCase {
    const char* what;
    const char* json;
    std::function<void(const Route&)> check;
};

const Route kDefault;

const ReadCase kReadCases[] = {
    {"empty object leaves every default", R"({})", [](const Route& r) { EXPECT_EQ(r, kDefault); }},
    {"keys in any order, unknown keys and values ignored",
     R"({"zzz":{"id":99,"a":[1,{"b":null}]},"name":"Noord","other":[],"status":1,"id":3})",
     [](const Route& r) {
         // Keys count only at their own level: the 99 inside "zzz" must not reach id, which takes
         // the 3 at the end of the text.
         EXPECT_EQ(r.id, 3);
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(r.name, "Noord");
         EXPECT_EQ(r.image, Image{});
     }},
    {"missing or null nested record is empty",
     R"({"image":null,"routepois":[{"id":1},{"id":2,"image":null}]})",
     [](const Route& r) {
         EXPECT_EQ(r.image, Image{});
         // Guards the indexing below. A failed ASSERT returns from this lambda only, so the loop
         // over the table goes on with the next case.
         ASSERT_EQ(r.routepois.size(), 2u);
         EXPECT_EQ(r.routepois[0].image.url, "");
         EXPECT_EQ(r.routepois[1].image, Image{});
     }},
    {"nested record read by name", R"({"image":{"url":"https://x/a.png","id":5,"tag":"t"}})",
     [](const Route& r) { EXPECT_EQ(r.image, (Image{5, "https://x/a.png", ""})); }},
    {"wrong JSON types leave defaults",
     R"({"id":"3","status":true,"length":"1.5","north":null,"published":1,"name":5,"image":[1],)"
     R"("routepois":{"id":1},"compass":"a","numbers":null})",
     [](const Route& r) { EXPECT_EQ(r, kDefault); }},
    {"null text leaves its default", R"({"name":null})", [](const Route& r) { EXPECT_EQ(r.name, "unnamed"); }},
    {"a number with a fraction or exponent is wrong for an int", R"({"id":1.5,"status":1e2,"big":2.0})",
     [](const Route& r) {
         // The spelling decides, not the value: 1e2 and 2.0 are whole numbers, yet status stays 7
         // rather than 100 and big stays 0.
         EXPECT_EQ(r.id, 0);
         EXPECT_EQ(r.status, 7);
         EXPECT_EQ(r.big, 0);
     }},
    {"32-bit limits are kept", R"({"id":2147483647,"status":-2147483648})",
     [](const Route& r) {
         EXPECT_EQ(r.id, std::numeric_limits<std::int32_t>::max());
         EXPECT_EQ(r.status, std::numeric_limits<std::int32_t>::min());
     }},
    {"beyond 32 bits an int stays default", R"({"id":2147483648,"status":-2147483649})",
     [](const Route& r) {
         // 2147483648 is one above the largest int. It must neither wrap to -2147483648 nor be
         // clamped to 2147483647.
         EXPECT_EQ(r.id, 0);
         EXPECT_EQ(r.status, 7);
     }},
    {"64-bit field takes 64 bits, not beyond", R"({"big":-9223372036854775808,"numbers":[18446744073709551615]})",
     [](const Route& r) {
         EXPECT_EQ(r.big, std::numeric_limits<std::int64_t>::min());
         // The number is too large for an int, but its element still takes a place in the list, as
         // 0.
         EXPECT_EQ(r.numbers, std::vector<int>{0});
     }},
    {"integers are fine for float and double", R"({"length":3,"north":-7})",
     [](const Route& r) {
         EXPECT_EQ(r.length, 3.0f);
         EXPECT_EQ(r.north, -7.0);
     }},
    {"float and double precision", R"({"length":0.1,"north":51.92345678901234})",
     [](const Route& r) {
         // Compared without tolerance: the text must give exactly the float nearest to 0.1. The
         // literal needs its f, because the double 0.1 is a different value.
         EXPECT_EQ(r.length, 0.1f);
         EXPECT_EQ(r.north, 51.92345678901234);
     }},
    {"beyond float's range a float stays default", R"({"length":1e39,"north":1e300})",
     [](const Route& r) {
         // 1e39 is a valid double but lies above the largest float, about 3.4e38, so the field
         // keeps 0 instead of becoming infinity.
         EXPECT_EQ(r.length, 0.0f);
         EXPECT_EQ(r.north, 1e300);
     }},
    {"elements of the wrong type become defaults in place",
     R"({"numbers":[1,"2",3.5,null,5],"compass":["a",null,"","d"],"flags":[true,1,false,true],)"
     R"("routepois":[{"id":1},null,7,{"id":4}],"line":[[51.5,5.4],"x",[1,null]]})",
     [](const Route& r) {
         // Bad elements are replaced and not dropped, so later ones keep their index: five
         // elements in, five out, with the 5 still last.
         EXPECT_EQ(r.numbers, (std::vector<int>{1, 0, 0, 0, 5}));
         EXPECT_EQ(r.compass, (std::vector<std::string>{"a", "", "", "d"}));
         EXPECT_EQ(r.flags, (std::vector<bool>{true, false, false, true}));
         EXPECT_EQ(poiIds(r), (std::vector<int>{1, 0, 0, 4}));
         // The same rule works at both depths: "x" in place of a list gives an empty list, and the
         // null inside the third list gives 0.
         EXPECT_EQ(r.line, (std::vector<std::vector<double>>{{51.5, 5.4}, {}, {1, 0}}));
     }},
    {"escapes are decoded and UTF-8 kept",
     R"({"name":"a\"b\\c\/d\n\t\u00e9\ud83d\ude00 Caf\u00E9","compass":["Café 🚲 ß"]})",
     [](const Route& r) {
         EXPECT_EQ(r.name, "a\"b\\c/d\n\t\xC3\xA9\xF0\x9F\x98\x80 Caf\xC3\xA9");
         EXPECT_EQ(r.compass, std::vector<std::string>{"Café 🚲 ß"});
     }},
    {"a string holding NUL keeps its length", R"({"name":"a\u0000b"})",
     [](const Route& r) { EXPECT_EQ(r.name, std::string("a\0b", 3)); }},
    {"the last of repeated keys wins", R"({"id":1,"id":2})", [](const Route& r) { EXPECT_EQ(r.id, 2); }},
};

TEST(JsonUtilityRead, FollowsTheReadingRules) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        std::optional<Route> r = JsonUtility::FromJson<Route>(c.json);
        // Ends the whole test on failure, since the next line dereferences the optional.
        ASSERT_TRUE(r.has_value());
        c.check(*r);
    }
}

TEST(JsonUtilityRead, TextThatIsNotAJsonObjectFailsWithOneErrorLine) {
    const std::string notJson[] = {
        "", "   ", "{", R"({"id":})", R"({"id":1,})", "{} x", R"({'id':1})", "[1,2]", "42", "null", "\"text\"",
        "{\"name\":\"\xFF\"}",       // not UTF-8
        R"({"id":1e400})",          // a number beyond double's range
    };
    engine::Log::setEcho(false);
    for (const std::string& text : notJson) {
        SCOPED_TRACE(text);
        // Cleared for each text, so the count of one below belongs to this text alone.
        engine::Log::clearCaptured();
        EXPECT_FALSE(JsonUtility::FromJson<Route>(text).has_value());
        const auto lines = engine::Log::captured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this prefix.
        EXPECT_EQ(lines[0].message.rfind("JSON parse error: ", 0), 0u) << lines[0].message;
    }
    engine::Log::setEcho(true);
}

// Each call builds an equal, independent record, so a test can change one and compare it with
// another. The fields set here differ from their defaults, which makes an unwanted reset visible.
Route storedRoute() {
    Route r;
    r.id = 1;
    r.name = "old";
    r.image = {5, "old.png", "2020"};
    // Brace initialization follows declaration order (id, latitude, name, image), so reordering
    // the members of Poi or Image would break these lines.
    r.routepois = {{1, 51.0, "a", {1, "a.png", ""}}, {2, 52.0, "b", {}}, {3, 53.0, "c", {}}};
    r.numbers = {1, 2};
    r.compass = {"x", "y", "z", "w"};
    return r;
}

TEST(JsonUtilityOverwrite, ReplacesOnlyThePresentKeys) {
    Route r = storedRoute();
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
        R"({"name":"new","image":{"url":"new.png"},"routepois":[{"id":9}],"numbers":[],"unknown":1})", r));

    Route expected = storedRoute();
    expected.name = "new";
    expected.image.url = "new.png";      // the nested record is merged: id and date stay
    // The old first element had latitude 51.0 and name "a". Both are back at their defaults here,
    // so elements are not merged by index.
    expected.routepois = {Poi{9, 0, "", {}}};  // a present list replaces the whole list
    // An empty list is a present value and clears the field, unlike null in the next test.
    expected.numbers.clear();
    EXPECT_EQ(r, expected);
}

TEST(JsonUtilityOverwrite, EmptyNullOrWrongValuesChangeNothing) {
    for (const char* json : {R"({})", R"({"name":null,"image":null,"routepois":null,"id":"2","numbers":{}})"}) {
        SCOPED_TRACE(json);
        Route r = storedRoute();
        // Wrong values are not errors: the call succeeds as long as the text is a JSON object.
        ASSERT_TRUE(JsonUtility::FromJsonOverwrite(json, r));
        EXPECT_EQ(r, storedRoute());
    }
}

TEST(JsonUtilityOverwrite, InvalidTextLeavesTheRecordUntouched) {
    engine::Log::setEcho(false);
    engine::Log::clearCaptured();
    Route r = storedRoute();
    // Valid up to the very end: nothing of it may be applied.
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"name":"new","routepois":[],"id":5)", r));
    // The name, the list and the id all come before the missing brace, so equality here shows that
    // the text is parsed to its end before the first field is assigned.
    EXPECT_EQ(r, storedRoute());
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"([{"name":"new"}])", r));
    EXPECT_EQ(r, storedRoute());
    EXPECT_TRUE(engine::Log::contains("JSON parse error", engine::LogLevel::Error));
    engine::Log::setEcho(true);
}

TEST(JsonUtilityWrite, RoundTripKeepsEveryField) {
    Route r = storedRoute();
    // Written as a subtraction because 2147483648 doesn't fit an int, so negating that literal
    // would not be an int expression.
    r.status = -2147483647 - 1;
    // 9223372036854775807 has no exact double, so a path through double would change it and fail
    // the comparison.
    r.big = std::numeric_limits<std::int64_t>::max();
    r.length = 0.1f;
    r.north = 1e-300;
    r.published = true;
    r.name = "quote \" backslash \\ newline \n tab \t bell \x07 Café 🚲 /";
    r.flags = {true, false};
    r.line = {{51.5, 5.4}, {}, {-0.0, 1e21}};
    for (bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        std::optional<Route> back = JsonUtility::FromJson<Route>(JsonUtility::ToJson(r, pretty));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, r);
    }
}

TEST(JsonUtilityWrite, PrintsEveryFieldCompactOrPretty) {
    Poi p{4, 51.5, "A\u00e9", {}};
    EXPECT_EQ(JsonUtility::ToJson(p),
              R"({"id":4,"latitude":51.5,"name":"Aé","image":{"id":0,"url":"","updated_at":""}})");
    Route empty;
    empty.image.url = "u";
    // Pins the pretty layout: four spaces per level, one space after the colon, empty lists on one
    // line, no newline at the end, and fields written even at their defaults.
    EXPECT_EQ(JsonUtility::ToJson(empty, true),
              "{\n"
              "    \"id\": 0,\n"
              "    \"status\": 7,\n"
              "    \"big\": 0,\n"
              "    \"length\": 0,\n"
              "    \"north\": 0,\n"
              "    \"published\": false,\n"
              "    \"name\": \"unnamed\",\n"
              "    \"image\": {\n"
              "        \"id\": 0,\n"
              "        \"url\": \"u\",\n"
              "        \"updated_at\": \"\"\n"
              "    },\n"
              "    \"routepois\": [],\n"
              "    \"compass\": [],\n"
              "    \"numbers\": [],\n"
              "    \"flags\": [],\n"
              "    \"line\": []\n"
              "}");
}

TEST(JsonUtilityWrite, OutputAlwaysReadsBack) {
    // Not-finite numbers have no JSON form and bytes that are not UTF-8 cannot be read back;
    // the writer prints null and U+FFFD instead of text its own reader refuses.
    Route r;
    r.north = std::nan("");
    r.length = std::numeric_limits<float>::infinity();
    // FF can't start a UTF-8 sequence, C3 lacks its second byte, and ED A0 80 encodes a surrogate,
    // which UTF-8 forbids. Each bad byte becomes one U+FFFD, so two and then three are expected,
    // while the final four-byte character passes unchanged.
    r.name = "ok \xFF\xC3 end \xED\xA0\x80 \xF0\x9F\x98\x80";
    const std::string json = JsonUtility::ToJson(r);
    EXPECT_NE(json.find(R"("length":null,"north":null)"), std::string::npos) << json;
    std::optional<Route> back = JsonUtility::FromJson<Route>(json);
    ASSERT_TRUE(back.has_value());
    // The null written for NaN leaves the default when read, so the value comes back as 0.
    EXPECT_EQ(back->north, 0.0);
    EXPECT_EQ(back->name, "ok \uFFFD\uFFFD end \uFFFD\uFFFD\uFFFD \xF0\x9F\x98\x80");
}

struct Node {
    std::string name;
    // std::vector may be declared with a type that is still incomplete, which is what lets a
    // record hold a list of itself.
    std::vector<Node> children;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("children", children);
    }
    bool operator==(const Node&) const = default;
};

TEST(JsonUtilityRead, RecordsMayHoldListsOfThemselves) {
    std::optional<Node> tree =
        JsonUtility::FromJson<Node>(R"({"name":"root","children":[{"name":"a","children":[{"name":"a1"}]},{}]})");
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(*tree, (Node{"root", {Node{"a", {Node{"a1", {}}}}, Node{}}}));
    // Compares two optionals. As tree holds a value, a failed second read would count as unequal.
    EXPECT_EQ(JsonUtility::FromJson<Node>(JsonUtility::ToJson(*tree, true)), tree);
}

TEST(JsonUtilityRead, ThreadsReadAtTheSameTime) {
    const std::string json = JsonUtility::ToJson(storedRoute());
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed. Distinct int elements may be
    // written at the same time, which std::vector<bool> would not allow.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::optional<Route> r = JsonUtility::FromJson<Route>(json);
                // Adds 1 for a correct read and 0 otherwise. The && keeps an empty optional from
                // being dereferenced.
                good[t] += r && *r == storedRoute();
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    EXPECT_EQ(good, std::vector<int>(4, 200));
}

}  // namespace
