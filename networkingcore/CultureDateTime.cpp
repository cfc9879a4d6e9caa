/*
 * Turns a date-time text into a UTC time point by trying a fixed list of formats in turn, with one
 * shared routine behind both public parsers and nullopt for a text that no format reads to its
 * end.
 */
#include "networkingcore/CultureDateTime.h"

#include <date/date.h>

#include <array>
#include <sstream>
#include <string>

namespace RerivavOveda::NetworkingCore::Misc {
namespace {

std::optional<CultureDateTime::DateTime> parseAny(std::string_view text) {
    if (text.empty()) return std::nullopt;
    static constexpr std::array<const char*, 6> formats = {
        "%FT%T%Ez", "%FT%TZ", "%FT%T", "%F %T", "%m/%d/%Y %T", "%F",
    };
    // With "%Ez" the offset is taken off: "2020-01-01T12:00:00+02:00" gives 10:00 UTC.
    for (const char* format : formats) {
        // A fresh stream per format, since a failed try leaves its error state and read position
        // behind.
        std::istringstream in{std::string(text)};
        date::sys_time<std::chrono::microseconds> parsed;
        in >> date::parse(format, parsed);
        if (in.fail()) continue;
        // The whole text must be read, so "2020-01-01garbage" is not a date.
        in.peek();
        if (!in.eof()) continue;
        return std::chrono::time_point_cast<CultureDateTime::DateTime::duration>(parsed);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CultureDateTime::DateTime> CultureDateTime::parseCurrent(std::string_view text) { return parseAny(text); }

std::optional<CultureDateTime::DateTime> CultureDateTime::parseInvariant(std::string_view text) { return parseAny(text); }

}  // namespace RerivavOveda::NetworkingCore::Misc
