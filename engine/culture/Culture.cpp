/*
 * Holds the table of supported cultures and turns numbers into text and back by their separators.
 * One static CultureTable owns every entry and the pointer to the current one; find() searches it
 * and setCurrent() moves the pointer. Both formatNumber() overloads share shortest(), while
 * formatFixed() rounds on the decimal digits that printf writes. parseNumber() goes the other way,
 * rewriting the text into the plain form std::from_chars accepts.
 */
#include "engine/culture/Culture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"

namespace engine {

// The cultures the app is shipped for, with the texts the device prints in them.
struct CultureTable {
    // The rows follow the order of the constructor's parameters. The invariant culture must stay
    // first, since invariant() returns entry 0 and current starts there. The time separator has no
    // column; the constructor sets ":" for all.
    std::array<Culture, 5> cultures{{
        {"", ".", ",", "/", "AM", "PM", "MM/dd/yyyy", "HH:mm", "HH:mm:ss"},
        {"nl-NL", ",", ".", "-", "a.m.", "p.m.", "d-M-yyyy", "HH:mm", "HH:mm:ss"},
        {"en-US", ".", ",", "/", "AM", "PM", "M/d/yyyy", "h:mm tt", "h:mm:ss tt"},
        {"en-GB", ".", ",", "/", "am", "pm", "dd/MM/yyyy", "HH:mm", "HH:mm:ss"},
        {"de-DE", ",", ".", ".", "AM", "PM", "dd.MM.yyyy", "HH:mm", "HH:mm:ss"},
    }};
    const Culture* current = &cultures[0];

    // Built on first use, so code running during static initialisation can ask for a culture. The
    // struct stays outside the unnamed namespace because Culture befriends it by name, which opens
    // the private constructor to the table.
    static CultureTable& get() {
        static CultureTable table;
        return table;
    }
};

namespace {

// Lower case with '-' for '_', so "NL_nl" and "nl-NL" compare equal. find() applies it to both
// sides.
std::string normalise(std::string_view name) {
    std::string out;
    for (char c : name) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Shortest round-trip digits of a value, laid out in fixed or exponent form.
// Exponent form is used, as the device prints numbers, when the decimal exponent is below
// -4, or when it reaches both the digit count and the type's precision (15; float 7).
template <class T>
std::string shortest(T value, int precision, std::string_view decimal) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    // Scientific form gives digits and exponent apart: 1234.5 is written "1.2345e+03", which
    // becomes digits "12345" and exponent 3.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = std::stoi(std::string(text.substr(e + 1)));

    std::string out = negative ? "-" : "";
    // For a double, 1e15 has one digit and exponent 15, which reaches max(1, 15), so it prints
    // "1E+15". 1234567890123456 has the same exponent but 16 digits, so it is printed in full.
    if (exponent < -4 || exponent >= std::max(static_cast<int>(digits.size()), precision)) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out.append(decimal).append(digits.substr(1));
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    // Three layouts: a value below one gets leading zeros (0.00012 has exponent -4, so three zeros
    // precede "12"), a whole number gets trailing zeros, and otherwise the separator goes behind
    // exponent + 1 digits, so "12345" with exponent 3 gives "1234.5".
    if (exponent < 0) {
        out.append("0").append(decimal).append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        out.append(digits).append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        auto point = static_cast<std::size_t>(exponent) + 1;
        out.append(digits.substr(0, point)).append(decimal).append(digits.substr(point));
    }
    return out;
}

}  // namespace

Culture::Culture(std::string_view name, std::string_view decimal, std::string_view group, std::string_view dateSeparator,
                 std::string_view am, std::string_view pm, std::string_view shortDate, std::string_view shortTime,
                 std::string_view longTime)
    : name_(name),
      decimal_(decimal),
      group_(group),
      dateSeparator_(dateSeparator),
      timeSeparator_(":"),
      am_(am),
      pm_(pm),
      shortDate_(shortDate),
      shortTime_(shortTime),
      longTime_(longTime) {}

const Culture& Culture::current() { return *CultureTable::get().current; }
const Culture& Culture::invariant() { return CultureTable::get().cultures[0]; }

// Returns a pointer into the static table, which the caller does not own, or null for an unknown
// name. An empty name finds the invariant culture, whose own name is empty.
const Culture* Culture::find(std::string_view name) {
    std::string wanted = normalise(name);
    if (wanted == "invariant") wanted.clear();
    if (wanted == "nl") wanted = "nl-nl";
    if (wanted == "de") wanted = "de-de";
    if (wanted == "en") wanted = "en-us";
    for (const auto& c : CultureTable::get().cultures) {
        if (normalise(c.name()) == wanted) return &c;
    }
    return nullptr;
}

bool Culture::setCurrent(std::string_view name) {
    const Culture* found = find(name);
    if (!found) Log::warning("[Culture] Unknown culture \"" + std::string(name) + "\"; using the invariant culture");
    CultureTable::get().current = found ? found : &invariant();
    return found != nullptr;
}

std::string Culture::dateTimePattern() const { return shortDate_ + " " + longTime_; }

std::string Culture::formatNumber(double value) const { return shortest(value, 15, decimal_); }
std::string Culture::formatNumber(float value) const { return shortest(value, 7, decimal_); }

namespace {

// value with that many fraction digits, as printf rounds it.
std::string fixedText(double value, int decimals) {
    // The largest double has 309 integer digits; with the point and the 1080 fraction digits
    // formatFixed() may ask for, that is 1390 characters, which fit with the terminator.
    std::vector<char> buf(1500);
    const int n = std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    return std::string(buf.data(), static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

// Works on the absolute value and puts the sign back at the end, which makes halves round away
// from zero on both sides. 0.125 to two decimals gives "0.13"; 2.675 gives "2.67", because the
// stored double is slightly below 2.675 and the exact expansion shows it.
std::string Culture::formatFixed(double value, int decimals) const {
    if (!std::isfinite(value)) return formatNumber(value);
    decimals = std::clamp(decimals, 0, 99);
    // The rounding below must see the true value. printf rounds correctly, so three digits
    // past the cut decide it unless they read as a half (500, which the true value may be
    // just below): only then the exact decimal expansion is written, which has at most 1074
    // fraction digits but costs microseconds (a list formats thousands of these a frame).
    std::string exact = fixedText(std::fabs(value), decimals + 3);
    auto point = exact.find('.');
    const std::string_view cut = std::string_view(exact).substr(point + 1 + static_cast<std::size_t>(decimals));
    if (cut == "500") {
        exact = fixedText(std::fabs(value), 1080);
        point = exact.find('.');
    }
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
    if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        // Carries through trailing nines. 9.96 to one decimal leaves digits "99" and a next digit
        // 6; both turn to 0, a 1 goes in front and the point moves right, giving "10.0".
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }
    std::string out = std::signbit(value) ? "-" : "";
    out += digits.substr(0, point);
    if (decimals > 0) out.append(decimal_).append(digits.substr(point));
    return out;
}

// Builds the plain form step by step: with ',' as decimal and '.' as group separator, "1.234,5"
// becomes "1234.5". Group separators are skipped wherever they follow a digit; groups of three are
// not required.
std::optional<double> Culture::parseNumber(std::string_view text) const {
    text = Strings::trim(text);
    std::string plain;  // the number in the form from_chars reads
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // from_chars refuses a leading '+', so that sign is skipped and not copied.
        if (text[i] == '-') plain += '-';
        ++i;
    }
    auto isDigit = [&](std::size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    // An empty separator must not match: skipping an empty group separator would leave i where it
    // is and the loop below would not end.
    auto startsWith = [&](std::size_t at, std::string_view part) { return !part.empty() && text.substr(at).starts_with(part); };

    bool anyDigit = false;
    while (i < text.size()) {
        if (isDigit(i)) {
            plain += text[i++];
            anyDigit = true;
        } else if (anyDigit && startsWith(i, group_) && !startsWith(i, decimal_)) {
            i += group_.size();
        } else {
            break;
        }
    }
    if (startsWith(i, decimal_)) {
        i += decimal_.size();
        plain += '.';
        while (isDigit(i)) {
            plain += text[i++];
            anyDigit = true;
        }
    }
    // At least one digit is needed on either side of the separator, so ".5" and "5." pass and "."
    // does not.
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
        if (!isDigit(i)) return std::nullopt;
        while (isDigit(i)) plain += text[i++];
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A value outside the range of double gives an error code here and so no result.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return std::nullopt;
    return value;
}

}  // namespace engine
