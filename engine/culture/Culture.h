#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The culture the engine formats and reads numbers and date-time texts in, as the device's
// culture setting does: invariant ("") unless set. Class-wide like the clock, so tests fix
// it and the code that writes texts and the code that reads them back agree.
class Culture {
public:
    static const Culture& current();
    static const Culture& invariant();
    // Unknown names set the invariant culture, log a warning and return false. Names are
    // matched without regard to case, '_' standing for '-'; "nl", "de" and "en" are taken
    // as "nl-NL", "de-DE" and "en-US".
    static bool setCurrent(std::string_view name);
    static const Culture* find(std::string_view name);

    std::string_view name() const { return name_; }
    std::string_view decimalSeparator() const { return decimal_; }
    std::string_view groupSeparator() const { return group_; }
    std::string_view dateSeparator() const { return dateSeparator_; }  // what '/' in a pattern prints
    std::string_view timeSeparator() const { return timeSeparator_; }  // what ':' in a pattern prints
    std::string_view amDesignator() const { return am_; }
    std::string_view pmDesignator() const { return pm_; }
    std::string_view shortDatePattern() const { return shortDate_; }
    std::string_view shortTimePattern() const { return shortTime_; }
    std::string_view longTimePattern() const { return longTime_; }
    // The default date-time text: short date, a blank, long time.
    std::string dateTimePattern() const;

    // A number as its default text prints it: the shortest text that reads back to the same
    // value (1.0 gives "1"), in exponent form ("1E+15", "1E-05") for very large or small ones.
    std::string formatNumber(double value) const;
    std::string formatNumber(float value) const;
    // Fixed decimals, halves rounded away from zero, no group separators.
    std::string formatFixed(double value, int decimals) const;
    // Reads a number with optional blanks around it, a leading sign, group separators in the
    // integer part, the decimal separator and an exponent; nothing else.
    std::optional<double> parseNumber(std::string_view text) const;

private:
    friend struct CultureTable;
    Culture(std::string_view name, std::string_view decimal, std::string_view group, std::string_view dateSeparator,
            std::string_view am, std::string_view pm, std::string_view shortDate, std::string_view shortTime,
            std::string_view longTime);

    std::string name_, decimal_, group_, dateSeparator_, timeSeparator_, am_, pm_, shortDate_, shortTime_, longTime_;
};

}  // namespace engine
