/*
 * Prints time points by date patterns and reads them back. Both directions first cut the pattern
 * into tokens with tokenize(); format() fills them from the Fields that split() makes, and
 * PatternReader matches them against a text and hands its Fields to join(), where the calendar is
 * checked. parse() tries IsoReader first and then the culture's own patterns leniently, while
 * parseExact() holds the text strictly to one pattern. Each reader keeps its position in at_, must
 * consume the whole text and does not step back after a failure, so every attempt gets a new
 * reader.
 */
#include "engine/culture/DateTimeText.h"

#include <date/date.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Strings.h"

namespace engine {
namespace {

using TimePoint = DateTimeText::TimePoint;

// Nanosecond time points span 1677-09-21 to 2262-04-11; whole years inside that are safe
// for the arithmetic below, offsets included.
constexpr int MIN_YEAR = 1678;
constexpr int MAX_YEAR = 2261;

// Calendar fields as read or about to be printed. The readers store numbers here unchecked, a
// month of 13 included; join() is where they are refused.
struct Fields {
    int year = 1970;  // what a pattern without date fields reads as
    unsigned month = 1;
    unsigned day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long nanos = 0;
};

Fields split(TimePoint time) {
    // Floor, not truncation: one second before the epoch must give 1969-12-31 and 23:59:59, where
    // rounding toward zero would give 1970-01-01 and a negative time of day.
    auto day = date::floor<date::days>(time);
    date::year_month_day ymd{day};
    date::hh_mm_ss hms{std::chrono::duration_cast<std::chrono::nanoseconds>(time - day)};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
            static_cast<int>(hms.hours().count()),   static_cast<int>(hms.minutes().count()),
            static_cast<int>(hms.seconds().count()), static_cast<long>(hms.subseconds().count())};
}

// Turns fields into a time point, or nothing when they name no real moment, such as 30 February,
// hour 24 or second 60. The year is checked before any arithmetic, since a far year would overflow
// the nanosecond count. The offset is subtracted: 12:00 at +02:00 is 10:00 UTC.
std::optional<TimePoint> join(const Fields& f, std::chrono::minutes offset = {}) {
    if (f.year < MIN_YEAR || f.year > MAX_YEAR) return std::nullopt;
    date::year_month_day ymd{date::year{f.year}, date::month{f.month}, date::day{f.day}};
    if (!ymd.ok() || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59) {
        return std::nullopt;
    }
    auto t = date::sys_days{ymd} + std::chrono::hours{f.hour} + std::chrono::minutes{f.minute} + std::chrono::seconds{f.second} +
             std::chrono::nanoseconds{f.nanos} - offset;
    // An offset may carry the time over a year's edge; what parses must also print and read back.
    int year = static_cast<int>(date::year_month_day{date::floor<date::days>(t)}.year());
    // 1678-01-01 00:30 at +01:00 passes the first check but lands in 1677, so it is refused here.
    if (year < MIN_YEAR || year > MAX_YEAR) return std::nullopt;
    return std::chrono::time_point_cast<TimePoint::duration>(t);
}

// One piece of a pattern: a field letter repeated count times, or literal text.
struct Token {
    // letter and count are set for Field only, text for Literal only. The separators carry
    // nothing, because what they stand for comes from the culture at the time of use.
    enum Kind { Field, Literal, DateSeparator, TimeSeparator } kind;
    char letter = 0;
    int count = 0;
    std::string text;
};

bool isFieldLetter(char c) { return std::string_view("yMdHhmsfFt").find(c) != std::string_view::npos; }

// Cuts "d-M-yyyy" into field d, literal "-", field M, literal "-" and field y with count 4. Only
// '/' and ':' become separator tokens, so a '-' or '.' in a pattern is literal whatever the
// culture. Letters outside the field set are literal text too.
std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    auto literal = [&tokens](std::string_view text) {
        // Neighbouring pieces of literal text are gathered in one token.
        if (tokens.empty() || tokens.back().kind != Token::Literal) tokens.push_back({Token::Literal});
        tokens.back().text.append(text);
    };
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (isFieldLetter(c)) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            tokens.push_back({Token::Field, c, static_cast<int>(j - i)});
            i = j;
        } else if (c == '/' || c == ':') {
            tokens.push_back({c == '/' ? Token::DateSeparator : Token::TimeSeparator});
            ++i;
        } else if (c == '\'' || c == '"') {
            std::size_t end = pattern.find(c, i + 1);
            // A quote that is not closed runs to the end of the pattern. The index may then pass
            // the end, which the loop condition allows for.
            if (end == std::string_view::npos) end = pattern.size();
            literal(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            // The next character is literal even if it is a field letter or a quote; a backslash
            // at the very end adds nothing.
            if (i + 1 < pattern.size()) literal(pattern.substr(i + 1, 1));
            i += 2;
        } else if (c == '%') {
            // The mark itself is dropped, so "%d" reads the same as "d".
            ++i;
        } else {
            literal(pattern.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

void appendNumber(std::string& out, long value, int width) {
    char buf[32];
    // The width is a minimum filled with zeros: 7 at width 2 gives "07", and 2024 at width 1 is
    // still written in full.
    std::snprintf(buf, sizeof buf, "%0*ld", width, value);
    out += buf;
}

long powerOfTen(int n) {
    long p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Reads the text against a pattern. Lenient reading (the culture's own forms) takes one or
// two digits for every two-letter field, two or four digits for "yyyy", any run of blanks for a
// blank, and any of / - . for a date separator.
class PatternReader {
public:
    PatternReader(std::string_view text, const Culture& culture, bool lenient) : text_(text), culture_(culture), lenient_(lenient) {}

    // Walks the tokens once. The hour is kept apart from the other fields until the end, because
    // the AM/PM mark that decides its meaning may stand before or after it. Fields the pattern
    // does not name keep their defaults, so a pattern with only a time gives a moment on
    // 1970-01-01.
    std::optional<TimePoint> read(const std::vector<Token>& tokens) {
        Fields f;
        std::optional<bool> pm;
        bool twelveHour = false;
        int hour = 0;
        for (const Token& t : tokens) {
            switch (t.kind) {
                case Token::Literal:
                    if (!literal(t.text)) return std::nullopt;
                    break;
                case Token::DateSeparator:
                    if (!separator(culture_.dateSeparator())) return std::nullopt;
                    break;
                case Token::TimeSeparator:
                    if (!separator(culture_.timeSeparator())) return std::nullopt;
                    break;
                case Token::Field:
                    if (!field(t, f, hour, twelveHour, pm)) return std::nullopt;
                    break;
            }
        }
        if (at_ != text_.size()) return std::nullopt;
        if (pm) {
            if (hour < 0 || hour > 12) return std::nullopt;
            // 12 counts as 0 before the half day is added: 12 AM gives 0, 12 PM gives 12 and 3 PM
            // gives 15.
            hour = hour % 12 + (*pm ? 12 : 0);
        } else if (twelveHour && !lenient_ && hour > 12) {
            return std::nullopt;
        }
        f.hour = hour;
        return join(f);
    }

private:
    // Takes as many digits as it can, up to maxCount, and fails when there are fewer than
    // minCount. Being greedy, it reads "12" for a one-letter day field and not just "1".
    bool digits(int minCount, int maxCount, long& value) {
        int n = 0;
        value = 0;
        maxCount = std::min(maxCount, 9);  // a long pattern field must not overflow the value
        while (n < maxCount && at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            value = value * 10 + (text_[at_++] - '0');
            ++n;
        }
        return n >= minCount;
    }

    bool field(const Token& t, Fields& f, int& hour, bool& twelveHour, std::optional<bool>& pm) {
        long v = 0;
        int two = (t.count >= 2 && !lenient_) ? 2 : 1;  // fewest digits of a one- or two-digit field
        switch (t.letter) {
            case 'y': {
                std::size_t start = at_;
                if (t.count >= 3) {
                    // Leniently "yyyy" takes "24" as well as "2024". Three digits are also read
                    // here, but such a year lies below MIN_YEAR and join() refuses it.
                    if (!digits(lenient_ ? 2 : t.count, t.count, v)) return false;
                } else if (!digits(t.count == 2 ? 2 : 1, 2, v)) {
                    return false;
                }
                // Two-digit years fall in 1950..2049.
                if (at_ - start <= 2) v += v <= 49 ? 2000 : 1900;
                f.year = static_cast<int>(v);
                return true;
            }
            case 'M': if (!digits(two, 2, v)) return false; f.month = static_cast<unsigned>(v); return true;
            case 'd': if (!digits(two, 2, v)) return false; f.day = static_cast<unsigned>(v); return true;
            case 'H': if (!digits(two, 2, v)) return false; hour = static_cast<int>(v); return true;
            case 'h': if (!digits(two, 2, v)) return false; hour = static_cast<int>(v); twelveHour = true; return true;
            case 'm': if (!digits(two, 2, v)) return false; f.minute = static_cast<int>(v); return true;
            case 's': if (!digits(two, 2, v)) return false; f.second = static_cast<int>(v); return true;
            case 'f':
            case 'F': {
                // The digits are scaled by how many were read, not by the field's length: "25"
                // gives 25 times 10^7, a quarter of a second. 'f' wants exactly count digits, 'F'
                // takes any number up to count, none included.
                int count = std::min(t.count, 7);
                std::size_t start = at_;
                if (!digits(t.letter == 'f' ? count : 0, count, v)) return false;
                f.nanos = v * powerOfTen(9 - static_cast<int>(at_ - start));
                return true;
            }
            case 't': return designator(t.count, pm);
        }
        return false;
    }

    // A single "t" compares only the first letter of each mark, "tt" the whole of it, dots
    // included ("a.m."). Letter case does not matter.
    bool designator(int count, std::optional<bool>& pm) {
        for (bool isPm : {false, true}) {
            std::string_view d = isPm ? culture_.pmDesignator() : culture_.amDesignator();
            if (count == 1) d = d.substr(0, 1);
            if (matchesIgnoringCase(d)) {
                at_ += d.size();
                pm = isPm;
                return true;
            }
        }
        return false;
    }

    bool matchesIgnoringCase(std::string_view word) const {
        // An empty mark must not match, or a culture without one would read every text as AM. at_
        // does not pass the end of the text, so the subtraction cannot wrap.
        if (word.empty() || text_.size() - at_ < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(text_[at_ + k])) != std::tolower(static_cast<unsigned char>(word[k]))) return false;
        }
        return true;
    }

    static bool isDateMark(char c) { return c == '/' || c == '-' || c == '.'; }

    bool separator(std::string_view expected) {
        // Goes through literal() because that is where the date marks stand in for each other. A
        // time separator is no date mark, so it must match exactly even in lenient reading.
        if (lenient_ && expected.size() == 1 && isDateMark(expected[0])) return literal(expected);
        if (text_.substr(at_).starts_with(expected)) {
            at_ += expected.size();
            return true;
        }
        return false;
    }

    // Patterns such as "d-M-yyyy" hold their marks as literal text, so the exchange of / - . has
    // to work here too: leniently "3/5/2024" matches that pattern. One blank in the pattern takes
    // the whole run of blanks in the text, but there must be at least one.
    bool literal(std::string_view expected) {
        for (char c : expected) {
            if (at_ >= text_.size()) return false;
            char got = text_[at_];
            if (lenient_ && std::isspace(static_cast<unsigned char>(c))) {
                if (!std::isspace(static_cast<unsigned char>(got))) return false;
                while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
                continue;
            }
            if (got != c && !(lenient_ && isDateMark(c) && isDateMark(got))) return false;
            ++at_;
        }
        return true;
    }

    std::string_view text_;
    const Culture& culture_;
    bool lenient_;
    std::size_t at_ = 0;
};

// ISO 8601: yyyy-MM-dd or yyyyMMdd, then optionally 'T' or a blank and HH[:]mm[[:]ss][.fff],
// then optionally Z or an offset +HH[[:]mm].
class IsoReader {
public:
    explicit IsoReader(std::string_view text) : text_(text) {}

    std::optional<TimePoint> read() {
        Fields f;
        long v = 0;
        if (!digits(4, v)) return std::nullopt;
        f.year = static_cast<int>(v);
        // The first '-' settles the form: with it the second one is required, without it the month
        // and day follow directly, as in "20240503".
        bool extended = take('-');
        if (!digits(2, v)) return std::nullopt;
        f.month = static_cast<unsigned>(v);
        if (extended && !take('-')) return std::nullopt;
        if (!digits(2, v)) return std::nullopt;
        f.day = static_cast<unsigned>(v);
        if (at_ == text_.size()) return join(f);

        if (!take('T') && !take('t') && !take(' ')) return std::nullopt;
        if (!digits(2, v)) return std::nullopt;
        f.hour = static_cast<int>(v);
        bool colon = take(':');
        if (!digits(2, v)) return std::nullopt;
        f.minute = static_cast<int>(v);
        // The same holds for the time: after "14:30" seconds need a colon, after "1430" they are
        // simply two more digits. Seconds may be missing in both forms.
        if ((colon && take(':')) || (!colon && more() && std::isdigit(static_cast<unsigned char>(text_[at_])))) {
            if (!digits(2, v)) return std::nullopt;
            f.second = static_cast<int>(v);
        }
        if (take('.') || take(',')) {
            int n = 0;
            while (more() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
                // Digits past the ninth are read but dropped, which cuts the fraction to
                // nanoseconds without rounding. Shorter ones are filled up below: ".5" becomes
                // 500000000.
                if (n < 9) f.nanos = f.nanos * 10 + (text_[at_] - '0');
                ++n;
                ++at_;
            }
            if (n == 0) return std::nullopt;
            for (; n < 9; ++n) f.nanos *= 10;
        }
        // A text without a zone is taken as it stands, just as with Z.
        std::chrono::minutes offset{0};
        if (take('Z') || take('z')) {
        } else if (more() && (text_[at_] == '+' || text_[at_] == '-')) {
            int sign = text_[at_++] == '-' ? -1 : 1;
            long hh = 0, mm = 0;
            if (!digits(2, hh)) return std::nullopt;
            if (take(':')) {
                if (!digits(2, mm)) return std::nullopt;
            } else if (more() && !digits(2, mm)) {
                return std::nullopt;
            }
            if (hh > 23 || mm > 59) return std::nullopt;
            // The sign covers the minutes too: "-05:30" is -330 minutes, and as join() subtracts
            // it, the result is 5 hours 30 minutes later than the written time.
            offset = std::chrono::minutes{sign * (hh * 60 + mm)};
        }
        if (at_ != text_.size()) return std::nullopt;
        return join(f, offset);
    }

private:
    bool more() const { return at_ < text_.size(); }
    bool take(char c) {
        if (more() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool digits(int count, long& value) {
        value = 0;
        for (int n = 0; n < count; ++n) {
            if (!more() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return false;
            value = value * 10 + (text_[at_++] - '0');
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Removes the mark together with the blank before it, so "h:mm tt" becomes "h:mm" and no blank is
// left for the text to match.
std::string withoutDesignator(std::string pattern) {
    for (auto at = pattern.find(" tt"); at != std::string::npos; at = pattern.find(" tt")) pattern.erase(at, 3);
    return pattern;
}

}  // namespace

// Writes token by token. Unlike reading, this cannot fail: each field has a value, and the year is
// printed with as many digits as it needs.
std::string DateTimeText::format(TimePoint time, std::string_view pattern, const Culture& culture) {
    const Fields f = split(time);
    std::string out;
    for (const Token& t : tokenize(pattern)) {
        switch (t.kind) {
            case Token::Literal: out += t.text; break;
            case Token::DateSeparator: out += culture.dateSeparator(); break;
            case Token::TimeSeparator: out += culture.timeSeparator(); break;
            case Token::Field: {
                int width = t.count >= 2 ? 2 : 1;
                switch (t.letter) {
                    case 'y':
                        // One or two letters print the year within its century: 2005 gives "5" for
                        // "y" and "05" for "yy".
                        if (t.count <= 2) appendNumber(out, f.year % 100, t.count);
                        else appendNumber(out, f.year, t.count);
                        break;
                    case 'M': appendNumber(out, f.month, width); break;
                    case 'd': appendNumber(out, f.day, width); break;
                    case 'H': appendNumber(out, f.hour, width); break;
                    // Midnight and noon both print as 12, and 13 prints as 1.
                    case 'h': appendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, width); break;
                    case 'm': appendNumber(out, f.minute, width); break;
                    case 's': appendNumber(out, f.second, width); break;
                    case 'f':
                    case 'F': {
                        int count = std::min(t.count, 7);
                        std::string digits;
                        // The division cuts and does not round: 123456789 ns with three letters
                        // gives 123. The zero filling is needed for small fractions, 5 ms being
                        // "005".
                        appendNumber(digits, f.nanos / powerOfTen(9 - count), count);
                        if (t.letter == 'F') {
                            while (!digits.empty() && digits.back() == '0') digits.pop_back();
                            // An all-zero fraction takes its point with it.
                            if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                        }
                        out += digits;
                        break;
                    }
                    case 't': {
                        std::string_view d = f.hour < 12 ? culture.amDesignator() : culture.pmDesignator();
                        out += t.count == 1 ? d.substr(0, 1) : d;
                        break;
                    }
                }
                break;
            }
        }
    }
    return out;
}

std::string DateTimeText::toText(TimePoint time, const Culture& culture) { return format(time, culture.dateTimePattern(), culture); }
std::string DateTimeText::toShortDate(TimePoint time, const Culture& culture) { return format(time, culture.shortDatePattern(), culture); }
std::string DateTimeText::toShortTime(TimePoint time, const Culture& culture) { return format(time, culture.shortTimePattern(), culture); }

std::string DateTimeText::utcNowText(std::string_view pattern, const Culture& culture) {
    return pattern.empty() ? toText(Clock::utcNow(), culture) : format(Clock::utcNow(), pattern, culture);
}

std::string DateTimeText::localNowText(std::string_view pattern, const Culture& culture) {
    return pattern.empty() ? toText(Clock::localNow(), culture) : format(Clock::localNow(), pattern, culture);
}

// An ISO text starts with four digits, while the culture patterns start with a day or month of at
// most two, so trying ISO first takes nothing away from them. The patterns go from date with long
// time through date with short time to the date alone; since each must use up the whole text,
// "3-5-2024 14:30" fails the first for its missing seconds and fits the second.
std::optional<TimePoint> DateTimeText::parse(std::string_view text, const Culture& culture) {
    text = Strings::trim(text);
    if (auto iso = IsoReader(text).read()) return iso;
    const std::string date(culture.shortDatePattern());
    for (const std::string& pattern : {culture.dateTimePattern(), date + " " + std::string(culture.shortTimePattern()), date}) {
        if (auto t = PatternReader(text, culture, true).read(tokenize(pattern))) return t;
        // A 12-hour culture also reads a time written without its designator as 24-hour time.
        if (std::string plain = withoutDesignator(pattern); plain != pattern) {
            // Only patterns with " tt" get this second try: "5/3/2024 14:30" fails "M/d/yyyy h:mm
            // tt" and is read by "M/d/yyyy h:mm" as 14:30.
            if (auto t = PatternReader(text, culture, true).read(tokenize(plain))) return t;
        }
    }
    return std::nullopt;
}

// The text is not trimmed and ISO is not tried: a blank too many, another date mark or "5" where
// the pattern says "MM" gives no result.
std::optional<TimePoint> DateTimeText::parseExact(std::string_view text, std::string_view pattern, const Culture& culture) {
    return PatternReader(text, culture, false).read(tokenize(pattern));
}

}  // namespace engine
