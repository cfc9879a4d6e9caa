#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/culture/Culture.h"

namespace engine {

// Date-time texts. A time point stands for the wall-clock reading it prints: formatting
// does no zone conversion (pass Clock::utcNow() for UTC texts, Clock::localNow() for local
// ones). Parsing gives the reading of a text without zone as it stands, and converts a text
// with "Z" or an offset to UTC.
//
// Patterns use the custom specifiers yyyy yy MM M dd d HH H hh h mm m ss s f..fffffff
// F..FFFFFFF tt t, '/' (the culture's date separator), ':' (its time separator), quoted
// text ('...' or "..."), '\' before a literal character; other characters, such as the 'T'
// and 'Z' of "yyyy-MM-ddTHH:mm:ssZ", stand for themselves. Month and day names are not
// supported. Years outside 1678..2261 (the span of the clock's time points) do not parse.
class DateTimeText {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr std::string_view ISO8601 = "yyyy-MM-ddTHH:mm:ssZ";
    static constexpr std::string_view ISO8601_BASIC = "yyyyMMddTHHmmssZ";
    static constexpr std::string_view DATE_STAMP = "yyyyMMdd";

    static std::string format(TimePoint time, std::string_view pattern, const Culture& culture = Culture::current());
    // The culture's default date-time text (short date, long time).
    static std::string toText(TimePoint time, const Culture& culture = Culture::current());
    static std::string toShortDate(TimePoint time, const Culture& culture = Culture::current());
    static std::string toShortTime(TimePoint time, const Culture& culture = Culture::current());

    // The engine clock's "now"; an empty pattern gives the culture's default text.
    static std::string utcNowText(std::string_view pattern = {}, const Culture& culture = Culture::current());
    static std::string localNowText(std::string_view pattern = {}, const Culture& culture = Culture::current());

    // Reads ISO 8601 (extended or basic; date alone or with a time after 'T' or a blank,
    // fractions, "Z" or an offset) in every culture, and the culture's own default, short
    // date and short-time forms. Blanks around the text are ignored.
    static std::optional<TimePoint> parse(std::string_view text, const Culture& culture = Culture::current());
    // Reads exactly the given pattern: two-letter fields take two digits, "yyyy" four.
    static std::optional<TimePoint> parseExact(std::string_view text, std::string_view pattern,
                                               const Culture& culture = Culture::invariant());
};

}  // namespace engine
