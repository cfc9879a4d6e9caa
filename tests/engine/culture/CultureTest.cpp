/*
 * Checks how a culture is looked up by name, which patterns and separators it supplies, and how it
 * turns numbers into text and back. The current culture and the captured log are shared static
 * state, so the fixture clears the log before a test and puts the invariant culture back after it.
 * Most tests walk a table of inputs and expected texts, with the culture or value in the failure
 * message. The number tests format first and parse afterwards, ending with a round trip that joins
 * the two.
 */
#include "engine/culture/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

using engine::Culture;
using engine::Log;
using engine::LogLevel;

namespace {

class CultureTest : public ::testing::Test {
protected:
    // Clearing the captured log lets a test claim that nothing was logged; messages left by an
    // earlier test in the same process would break that claim.
    void SetUp() override {
        Log::setEcho(false);
        Log::clearCaptured();
    }
    // The empty name selects the invariant culture, so a culture set by one test does not leak
    // into the next.
    void TearDown() override {
        Culture::setCurrent("");
        Log::setEcho(true);
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so an unknown name is
    // recorded as a failure and the invariant culture stands in. The test then carries on without
    // dereferencing null.
    static const Culture& culture(const char* name) {
        const Culture* c = Culture::find(name);
        EXPECT_NE(c, nullptr) << name;
        return c ? *c : Culture::invariant();
    }
};

TEST_F(CultureTest, InvariantByDefaultAndSettableByName) {
    EXPECT_EQ(Culture::current().name(), "");
    // Compares addresses: the current culture must be the invariant object itself, not an equal
    // copy.
    EXPECT_EQ(&Culture::current(), &Culture::invariant());

    // Case and the choice of hyphen or underscore do not matter, and a bare language picks one
    // region, so "en" gives en-US rather than en-GB.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"nl-NL", "nl-NL"}, {"nl_nl", "nl-NL"}, {"NL-nl", "nl-NL"}, {"nl", "nl-NL"}, {"en-US", "en-US"}, {"en", "en-US"},
        {"en-GB", "en-GB"}, {"de-DE", "de-DE"}, {"de", "de-DE"},     {"", ""},         {"invariant", ""},
    };
    for (const auto& [given, expected] : names) {
        EXPECT_TRUE(Culture::setCurrent(given)) << given;
        EXPECT_EQ(Culture::current().name(), expected) << given;
    }
    EXPECT_TRUE(Log::captured().empty());

    // Starting from de-DE shows that a failed setCurrent falls back to the invariant culture
    // instead of leaving the previous one in place.
    Culture::setCurrent("de-DE");
    EXPECT_FALSE(Culture::setCurrent("xx-YY"));
    EXPECT_EQ(&Culture::current(), &Culture::invariant());
    EXPECT_TRUE(Log::contains("Unknown culture \"xx-YY\"", LogLevel::Warning));
    // Unlike setCurrent, find has no fallback: an unknown name gives null, which callers must
    // check.
    EXPECT_EQ(Culture::find("fr-FR"), nullptr);
}

TEST_F(CultureTest, TextsOfEachCulture) {
    struct Row {
        const char* name;
        const char* dateTime;
        const char* shortDate;
        const char* shortTime;
        const char* decimal;
        const char* group;
    };
    const std::vector<Row> rows = {
        {"", "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy", "HH:mm", ".", ","},
        {"nl-NL", "d-M-yyyy HH:mm:ss", "d-M-yyyy", "HH:mm", ",", "."},
        {"en-US", "M/d/yyyy h:mm:ss tt", "M/d/yyyy", "h:mm tt", ".", ","},
        {"en-GB", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "HH:mm", ".", ","},
        {"de-DE", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy", "HH:mm", ",", "."},
    };
    for (const auto& r : rows) {
        const Culture& c = culture(r.name);
        EXPECT_EQ(c.dateTimePattern(), r.dateTime) << r.name;
        EXPECT_EQ(c.shortDatePattern(), r.shortDate) << r.name;
        EXPECT_EQ(c.shortTimePattern(), r.shortTime) << r.name;
        EXPECT_EQ(c.decimalSeparator(), r.decimal) << r.name;
        EXPECT_EQ(c.groupSeparator(), r.group) << r.name;
    }
}

TEST_F(CultureTest, DefaultNumberTexts) {
    struct Row {
        double value;
        const char* invariant;
        const char* dutch;
    };
    // Size alone does not decide when an exponent appears. 1e15 has one significant digit and
    // prints as 1E+15, while the larger 12345678901234567 prints in full, ending in 568 because
    // that is the nearest double. On the small side 0.0001 stays plain and 0.00001 becomes 1E-05,
    // with at least two exponent digits. Infinity and NaN read the same in both cultures.
    const std::vector<Row> rows = {
        {1.0, "1", "1"},
        {1.5, "1.5", "1,5"},
        {-2.25, "-2.25", "-2,25"},
        {0.1, "0.1", "0,1"},
        {1234.5, "1234.5", "1234,5"},
        {0.0001, "0.0001", "0,0001"},
        {0.00001, "1E-05", "1E-05"},
        {1.25e-7, "1.25E-07", "1,25E-07"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {12345678901234567.0, "12345678901234568", "12345678901234568"},
        {1.5e300, "1.5E+300", "1,5E+300"},
        {0.0, "0", "0"},
        {std::numeric_limits<double>::infinity(), "Infinity", "Infinity"},
        {std::nan(""), "NaN", "NaN"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Culture::invariant().formatNumber(r.value), r.invariant) << r.invariant;
        EXPECT_EQ(culture("nl-NL").formatNumber(r.value), r.dutch) << r.invariant;
    }
    // Floats print their own shortest digits, not those of the widened double.
    EXPECT_EQ(Culture::invariant().formatNumber(0.1f), "0.1");
    EXPECT_EQ(Culture::invariant().formatNumber(1.0f), "1");
    EXPECT_EQ(Culture::invariant().formatNumber(2.7f), "2.7");
    EXPECT_EQ(Culture::invariant().formatNumber(1e7f), "1E+07");
    EXPECT_EQ(Culture::invariant().formatNumber(16777216.0f), "16777216");
    EXPECT_EQ(culture("de-DE").formatNumber(0.5f), "0,5");
}

TEST_F(CultureTest, FixedDecimalsRoundHalvesAwayFromZero) {
    struct Row {
        double value;
        int decimals;
        const char* invariant;
    };
    // 1.25, 0.125 and 2.5 are exact in binary, so they are true halves and move away from zero;
    // rounding to even would give 2 for 2.5. A carry may add a digit, as 9.96 does in becoming
    // 10.0, and -0.04 keeps its sign as "-0.0".
    const std::vector<Row> rows = {
        {1234.0 / 1000, 1, "1.2"}, {1.25, 1, "1.3"},  {0.125, 2, "0.13"}, {2.5, 0, "3"},     {-2.5, 0, "-3"},
        {9.96, 1, "10.0"},         {99.95, 1, "100.0"}, {0.0, 2, "0.00"}, {-0.04, 1, "-0.0"}, {1e20, 0, "100000000000000000000"},
        {3.14159, 4, "3.1416"},    {7.0, 3, "7.000"},
        // Just below a half: printed to a few digits it reads as one; the true value decides.
        {1.005, 2, "1.00"},        {2.675, 2, "2.67"},  {1.0000000000000002, 0, "1"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Culture::invariant().formatFixed(r.value, r.decimals), r.invariant) << r.value;
    }
    EXPECT_EQ(culture("nl-NL").formatFixed(1.234, 1), "1,2");
    // Fixed text pads with zeros but inserts no group separator: 1234.5 gives "1234,50", not
    // "1.234,50".
    EXPECT_EQ(culture("de-DE").formatFixed(1234.5, 2), "1234,50");
    EXPECT_EQ(culture("en-GB").formatFixed(1.05, 0), "1");
}

TEST_F(CultureTest, ParsingNumbersPerCulture) {
    struct Row {
        const char* culture;
        const char* text;
        std::optional<double> expected;
    };
    // Group separators are dropped without checking that they stand every three digits, so "1,5"
    // is 15 in the invariant culture but 1.5 in Dutch. A group separator may not come first,
    // whereas a decimal separator may. Outer spaces are ignored, inner ones refuse the text.
    const std::vector<Row> rows = {
        {"", "1.5", 1.5},          {"", " -2 ", -2.0},        {"", "+3", 3.0},         {"", "1,234.5", 1234.5},
        {"", "1e3", 1000.0},       {"", "2.5E-2", 0.025},     {"", "5.", 5.0},         {"", ".5", 0.5},
        {"", "1,5", 15.0},         {"", "52.3676", 52.3676},  {"", "", std::nullopt},  {"", "  ", std::nullopt},
        {"", "abc", std::nullopt}, {"", "1.2.3", std::nullopt}, {"", "1e", std::nullopt}, {"", ".", std::nullopt},
        {"", "-", std::nullopt},   {"", "1 000", std::nullopt}, {"", "0x10", std::nullopt}, {"", ",5", std::nullopt},
        {"", "12abc", std::nullopt},
        {"nl-NL", "1,5", 1.5},     {"nl-NL", "1.234,5", 1234.5}, {"nl-NL", ",5", 0.5}, {"nl-NL", "-0,25", -0.25},
        {"nl-NL", "52.37", 5237.0},  // the dot groups digits here
        {"nl-NL", "1,5x", std::nullopt}, {"nl-NL", "1,2,3", std::nullopt},
        {"de-DE", "2,50", 2.5},    {"de-DE", "1.000.000", 1e6},
        {"en-GB", "2.50", 2.5},    {"en-US", "1,000", 1000.0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(culture(r.culture).parseNumber(r.text), r.expected) << "'" << r.culture << "' " << r.text;
    }
    // What a culture prints, it reads back.
    for (const char* name : {"", "nl-NL", "en-US", "en-GB", "de-DE"}) {
        // Exact equality is expected because the printed digits must identify the double. The
        // values cover a negative number and both exponent signs: 1e-7 travels as "1E-07".
        for (double v : {0.1, -1234.5678, 1e-7, 6.02214076e23, 52.3676}) {
            EXPECT_EQ(culture(name).parseNumber(culture(name).formatNumber(v)), v) << name << " " << v;
        }
    }
}

}  // namespace
