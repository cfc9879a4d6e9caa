/*
 * Covers turning time points into text and back: default texts per culture, custom patterns, ISO
 * 8601, and strict parsing against one pattern. Times are built in UTC by a small helper,
 * formatted or parsed with a given culture, and compared directly or through a readable text.
 * Overloads without a culture use the current one, and the now-texts read the clock. Both are
 * shared state, so the fixture resets them after each test.
 */
#include "engine/culture/DateTimeText.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

using engine::Clock;
using engine::Culture;
using engine::DateTimeText;
using TimePoint = DateTimeText::TimePoint;
using namespace std::chrono_literals;

namespace {

const char* const CULTURES[] = {"", "nl-NL", "en-US", "en-GB", "de-DE"};

// Builds a UTC time from calendar fields. The fraction is added last and is in nanoseconds, so
// callers can pass 789ms or 123456789ns without a cast.
TimePoint at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, std::chrono::nanoseconds frac = {}) {
    return date::sys_days{date::year{y} / mo / d} + std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{s} + frac;
}

// Dereferences the result of find at once, so it may only be given names that find knows, such as
// those in CULTURES.
const Culture& culture(const char* name) { return *Culture::find(name); }

// Gives a date in failure messages, and "none" for a refused text, so both outcomes compare as
// strings. It cuts to milliseconds: two times that differ by less than that can look equal here.
std::string show(const std::optional<TimePoint>& t) {
    return t ? date::format("%F %T", std::chrono::time_point_cast<std::chrono::milliseconds>(*t)) : "none";
}

class DateTimeTextTest : public ::testing::Test {
protected:
    // The current culture and the clock outlive a test. Without the reset, a Dutch culture or a
    // fixed clock would reach whichever test runs next.
    void TearDown() override {
        Culture::setCurrent("");
        Clock::reset();
    }
};

TEST_F(DateTimeTextTest, DefaultTextPerCulture) {
    struct Row {
        const char* culture;
        const char* afternoon;  // 2026-03-05 14:07:09.789
        const char* morning;    // 2026-11-25 00:05:00
    };
    const std::vector<Row> rows = {
        {"", "03/05/2026 14:07:09", "11/25/2026 00:05:00"},
        {"nl-NL", "5-3-2026 14:07:09", "25-11-2026 00:05:00"},
        {"en-US", "3/5/2026 2:07:09 PM", "11/25/2026 12:05:00 AM"},
        {"en-GB", "05/03/2026 14:07:09", "25/11/2026 00:05:00"},
        {"de-DE", "05.03.2026 14:07:09", "25.11.2026 00:05:00"},
    };
    for (const auto& r : rows) {
        // The 789 milliseconds are dropped, not rounded: the text stays at 14:07:09 instead of
        // moving to 14:07:10.
        EXPECT_EQ(DateTimeText::toText(at(2026, 3, 5, 14, 7, 9, 789ms), culture(r.culture)), r.afternoon);
        // Five past midnight shows the twelve-hour rule: en-US writes hour 0 as 12 with AM, while
        // the other cultures write 00.
        EXPECT_EQ(DateTimeText::toText(at(2026, 11, 25, 0, 5), culture(r.culture)), r.morning);
        // The overload without a culture must give the same text once this culture is the current
        // one.
        Culture::setCurrent(r.culture);
        EXPECT_EQ(DateTimeText::toText(at(2026, 3, 5, 14, 7, 9)), r.afternoon);
    }
    EXPECT_EQ(DateTimeText::toShortDate(at(2026, 3, 5, 14, 7), culture("nl-NL")), "5-3-2026");
    EXPECT_EQ(DateTimeText::toShortTime(at(2026, 3, 5, 14, 7), culture("nl-NL")), "14:07");
    EXPECT_EQ(DateTimeText::toShortDate(at(2026, 3, 5, 14, 7), culture("en-US")), "3/5/2026");
    EXPECT_EQ(DateTimeText::toShortTime(at(2026, 3, 5, 14, 7), culture("en-US")), "2:07 PM");
    EXPECT_EQ(DateTimeText::toShortTime(at(2026, 3, 5, 12, 30), culture("en-GB")), "12:30");
}

TEST_F(DateTimeTextTest, CustomPatterns) {
    // The fraction has nine different digits, so the rows show how many are kept and whether the
    // last one is rounded.
    const TimePoint t = at(2026, 3, 5, 14, 7, 9, 123456789ns);
    struct Row {
        std::string_view pattern;
        const char* expected;
    };
    // Fraction digits are cut: seven places of .123456789 give 1234567, where rounding would give
    // 1234568. Text in single or double quotes and a character after a backslash are copied as
    // they stand. Two quoted pieces side by side simply join, so 'o''clock' prints oclock without
    // an apostrophe.
    const std::vector<Row> rows = {
        {DateTimeText::ISO8601, "2026-03-05T14:07:09Z"},
        {DateTimeText::ISO8601_BASIC, "20260305T140709Z"},
        {DateTimeText::DATE_STAMP, "20260305"},
        {"yy-M-d h:m:s t", "26-3-5 2:7:9 P"},
        {"HH:mm:ss.fff", "14:07:09.123"},
        {"ss.fffffff", "09.1234567"},
        {"ss.FFFF", "09.1234"},
        {"'Build' yyyy \"at\" HH\\h", "Build 2026 at 14h"},
        {"%d", "5"},
        {"yyyy/MM/dd", "2026/03/05"},
        {"H 'o''clock'", "14 oclock"},
    };
    for (const auto& r : rows) EXPECT_EQ(DateTimeText::format(t, r.pattern, Culture::invariant()), r.expected) << r.pattern;

    EXPECT_EQ(DateTimeText::format(at(2026, 3, 5, 14, 7, 9), "HH:mm:ss.FFF"), "14:07:09");  // zero fraction drops its point
    EXPECT_EQ(DateTimeText::format(t, "yyyy/MM/dd", culture("de-DE")), "2026.03.05");    // '/' is the culture's separator
    EXPECT_EQ(DateTimeText::format(t, "yyyy/MM/dd", culture("nl-NL")), "2026-03-05");
    // The designators belong to the culture: en-GB writes "am" in lower case where en-US writes
    // "AM".
    EXPECT_EQ(DateTimeText::format(at(2026, 3, 5, 9), "hh tt", culture("en-GB")), "09 am");
    // One second before the epoch is a negative count. The day must be found by rounding down;
    // rounding towards zero would land on 1970-01-01 with a time of minus one second.
    EXPECT_EQ(DateTimeText::format(at(1969, 12, 31, 23, 59, 59), DateTimeText::ISO8601), "1969-12-31T23:59:59Z");
}

TEST_F(DateTimeTextTest, EveryCultureReadsBackItsOwnTexts) {
    // Whole seconds only, since the default patterns carry no fraction and a finer time could not
    // come back equal. The set includes a leap day, the last second of a year, the epoch, and noon
    // and midnight hours that test the AM and PM handling.
    const std::vector<TimePoint> times = {
        at(2026, 3, 5, 14, 7, 9), at(2026, 1, 1),         at(2024, 2, 29, 12, 0, 0), at(1999, 12, 31, 23, 59, 59),
        at(2026, 10, 11, 0, 0, 1), at(2030, 7, 4, 12, 59), at(1970, 1, 1),
    };
    for (const char* name : CULTURES) {
        const Culture& c = culture(name);
        for (TimePoint t : times) {
            EXPECT_EQ(DateTimeText::parse(DateTimeText::toText(t, c), c), t) << name << " " << DateTimeText::toText(t, c);
            // ISO text is written without a culture but read with each one, so no culture's own
            // date order may get in its way.
            EXPECT_EQ(DateTimeText::parse(DateTimeText::format(t, DateTimeText::ISO8601), c), t) << name;
            // A short date has no time, so it reads back as midnight of the same UTC day; the
            // expected value is floored to match.
            auto day = date::floor<date::days>(t);
            EXPECT_EQ(DateTimeText::parse(DateTimeText::toShortDate(t, c), c), TimePoint(day)) << name;
        }
    }
}

TEST_F(DateTimeTextTest, Iso8601InEveryCulture) {
    struct Row {
        const char* text;
        TimePoint expected;
    };
    // Text without a zone counts as UTC. An offset is subtracted: 15:07:09+01:00 becomes 14:07:09,
    // and half past midnight on 1 January at +01:00 falls on 31 December of the year before.
    // Either a dot or a comma may start the fraction. The row with ten fraction digits must be
    // accepted, though show compares it only down to .123.
    const std::vector<Row> rows = {
        {"2026-03-05T14:07:09Z", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-05T14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-05 14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-05t14:07:09z", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-05T14:07", at(2026, 3, 5, 14, 7)},
        {"2026-03-05", at(2026, 3, 5)},
        {"  2026-03-05T14:07:09Z ", at(2026, 3, 5, 14, 7, 9)},
        {"2009-10-12T17:50:30.000Z", at(2009, 10, 12, 17, 50, 30)},
        {"2026-03-05T14:07:09.5Z", at(2026, 3, 5, 14, 7, 9, 500ms)},
        {"2026-03-05T14:07:09,25", at(2026, 3, 5, 14, 7, 9, 250ms)},
        {"2026-03-05T14:07:09.1234567891Z", at(2026, 3, 5, 14, 7, 9, 123456789ns)},
        {"2026-03-05T15:07:09+01:00", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-05T12:07:09-0200", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-06T01:37:09+11:30", at(2026, 3, 5, 14, 7, 9)},
        {"2026-03-05T16:07:09+02", at(2026, 3, 5, 14, 7, 9)},
        {"2026-01-01T00:30:00+01:00", at(2025, 12, 31, 23, 30)},
        {"20260305T140709Z", at(2026, 3, 5, 14, 7, 9)},
        {"20260305", at(2026, 3, 5)},
    };
    for (const char* name : CULTURES) {
        for (const auto& r : rows) {
            EXPECT_EQ(show(DateTimeText::parse(r.text, culture(name))), show(r.expected)) << "'" << name << "' " << r.text;
        }
    }
}

TEST_F(DateTimeTextTest, CultureForms) {
    struct Row {
        const char* culture;
        const char* text;
        std::optional<TimePoint> expected;
    };
    // The same digits mean different days: "05/03/2026" is 3 May in the invariant culture and 5
    // March in en-GB. Leading zeros and seconds may be left out. In en-US, 12 AM is hour 0 and 12
    // PM is hour 12; hour 14 is accepted without a designator, but 13 with PM is refused.
    // Impossible dates such as 29 February 2025 are refused, not moved to the next valid day.
    const std::vector<Row> rows = {
        {"", "03/05/2026 14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"", "3/5/2026 14:07", at(2026, 3, 5, 14, 7)},
        {"", "03/05/2026", at(2026, 3, 5)},
        {"", "05/03/2026", at(2026, 5, 3)},
        {"en-GB", "05/03/2026", at(2026, 3, 5)},
        {"en-GB", "05/03/2026 14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"nl-NL", "5-3-2026 14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"nl-NL", "05-03-2026 14:07", at(2026, 3, 5, 14, 7)},
        {"nl-NL", "5-3-2026  9:07:09", at(2026, 3, 5, 9, 7, 9)},
        {"de-DE", "05.03.2026 14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"de-DE", "5.3.2026", at(2026, 3, 5)},
        {"en-US", "3/5/2026 2:07:09 PM", at(2026, 3, 5, 14, 7, 9)},
        {"en-US", "3/5/2026 2:07:09 pm", at(2026, 3, 5, 14, 7, 9)},
        {"en-US", "3/5/2026 12:00:00 AM", at(2026, 3, 5, 0, 0, 0)},
        {"en-US", "3/5/2026 12:00:00 PM", at(2026, 3, 5, 12, 0, 0)},
        {"en-US", "3/5/2026 2:07 PM", at(2026, 3, 5, 14, 7)},
        {"en-US", "3/5/2026 14:07:09", at(2026, 3, 5, 14, 7, 9)},
        {"en-US", "3/5/2026 13:07:09 PM", std::nullopt},
        {"en-US", "3/5/26", at(2026, 3, 5)},
        {"", "02/29/2025 10:00:00", std::nullopt},
        {"", "13/01/2026", std::nullopt},
        {"nl-NL", "32-1-2026", std::nullopt},
        {"nl-NL", "5-3-2026 24:00:00", std::nullopt},
        {"de-DE", "05.03.2026 14:60:00", std::nullopt},
        {"de-DE", "05.03.2026 14:07:09 extra", std::nullopt},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(show(DateTimeText::parse(r.text, culture(r.culture))), show(r.expected)) << "'" << r.culture << "' " << r.text;
    }
}

TEST_F(DateTimeTextTest, InvalidTextsInEveryCulture) {
    // These must fail in every culture, so none may have a valid reading as a local form either. A
    // year alone or a time alone is not enough, and a sign or a dot must be followed by digits. A
    // 64-bit count of nanoseconds from 1970 reaches roughly from 1677 to 2262, so the years 1 and
    // 9999 cannot be held. The 1678 row is 1677-12-31 23:30 in UTC, so the span must be checked
    // after the offset is applied.
    const char* const texts[] = {
        "",
        "   ",
        "garbage",
        "2026",
        "2026-02-30",
        "2026-13-01",
        "2026-03-05T25:00:00Z",
        "2026-03-05T14:07:09+",
        "2026-03-05T14:07:09+25:00",
        "2026-03-05T14:07:09Zjunk",
        "2026-03-05T14:07:09.Z",
        "2026-03-05X14:07:09",
        "0001-01-01T00:00:00Z",  // before the clock's span
        "9999-12-31T23:59:59Z",  // after it
        "1678-01-01T00:30:00+01:00",  // the offset carries it out of the span
        "99/99/2026 10:00:00",
        "10:00:00",
        "-5-3-2026",
    };
    for (const char* name : CULTURES) {
        // Compared with nullopt directly rather than through show, so a refused text is told apart
        // from a time without any formatting.
        for (const char* text : texts) EXPECT_EQ(DateTimeText::parse(text, culture(name)), std::nullopt) << "'" << name << "' " << text;
    }
}

TEST_F(DateTimeTextTest, ExactPatterns) {
    struct Row {
        std::string_view pattern;
        const char* text;
        std::optional<TimePoint> expected;
    };
    // Exact parsing gives none of the freedom of parse: outer spaces, a missing Z, an unexpected
    // fraction or leftover digits all refuse the text. A doubled letter needs two digits, so "3"
    // fails for MM, yet the single M in the en-US pattern takes it. A pattern without a date
    // places the time on 1970-01-01.
    const std::vector<Row> rows = {
        {DateTimeText::ISO8601, "2026-03-05T14:07:09Z", at(2026, 3, 5, 14, 7, 9)},
        {DateTimeText::ISO8601, "2026-03-05T14:07:09", std::nullopt},
        {DateTimeText::ISO8601, "2026-3-05T14:07:09Z", std::nullopt},
        {DateTimeText::ISO8601, "2026-03-05 14:07:09Z", std::nullopt},
        {DateTimeText::ISO8601, " 2026-03-05T14:07:09Z", std::nullopt},
        {DateTimeText::ISO8601, "2026-03-05T14:07:09.5Z", std::nullopt},
        {DateTimeText::ISO8601_BASIC, "20260305T140709Z", at(2026, 3, 5, 14, 7, 9)},
        {DateTimeText::ISO8601_BASIC, "20260305T14079Z", std::nullopt},
        {DateTimeText::DATE_STAMP, "20260305", at(2026, 3, 5)},
        {DateTimeText::DATE_STAMP, "2026035", std::nullopt},
        {DateTimeText::DATE_STAMP, "20260230", std::nullopt},
        {DateTimeText::DATE_STAMP, "202603055", std::nullopt},
        {"M/d/yyyy h:mm:ss tt", "3/5/2026 2:07:09 PM", at(2026, 3, 5, 14, 7, 9)},
        {"M/d/yyyy h:mm:ss tt", "3/5/2026 2:07:09", std::nullopt},
        {"HH:mm:ss.fff", "14:07:09.120", at(1970, 1, 1, 14, 7, 9, 120ms)},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(show(DateTimeText::parseExact(r.text, r.pattern)), show(r.expected)) << r.pattern << " " << r.text;
    }
}

TEST_F(DateTimeTextTest, FixedClockDrivesNowTexts) {
    // A fixed clock makes exact texts possible, since real time cannot move between the calls. The
    // hour is chosen so that local time falls on another day: 23:30:05 UTC plus 60 minutes is
    // 00:30:05 on the 23rd.
    Clock::fix(at(2026, 12, 22, 23, 30, 5));
    Clock::setLocalOffset(60min);
    EXPECT_EQ(DateTimeText::utcNowText(DateTimeText::ISO8601), "2026-12-22T23:30:05Z");
    EXPECT_EQ(DateTimeText::utcNowText(DateTimeText::ISO8601_BASIC), "20261222T233005Z");
    EXPECT_EQ(DateTimeText::utcNowText(), "12/22/2026 23:30:05");
    // Changes only how later texts without a pattern look; the fixed instant and the offset stay
    // as they were.
    Culture::setCurrent("nl-NL");
    EXPECT_EQ(DateTimeText::localNowText(), "23-12-2026 00:30:05");
    EXPECT_EQ(DateTimeText::localNowText(DateTimeText::DATE_STAMP), "20261223");
    // Moves the fixed time by exactly two seconds, from 23:30:05 to 23:30:07, and the last check
    // sees it in the Dutch form.
    Clock::advance(2s);
    EXPECT_EQ(DateTimeText::utcNowText(), "22-12-2026 23:30:07");
}

}  // namespace
