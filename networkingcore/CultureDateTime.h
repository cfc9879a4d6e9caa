#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace RerivavOveda::NetworkingCore::Misc {

// Date-time texts as the descriptors and records read them. TEMPORARY ADAPTER: forwards to
// the engine's culture-aware date-time parsing once that is available; until then it reads
// the formats the route server and the download jobs write (ISO 8601 with or without a zone,
// and the invariant "MM/dd/yyyy HH:mm:ss"), as UTC.
class CultureDateTime {
public:
    using DateTime = std::chrono::system_clock::time_point;
    // The current culture's rules.
    static std::optional<DateTime> parseCurrent(std::string_view text);
    // Culture-invariant rules.
    static std::optional<DateTime> parseInvariant(std::string_view text);
};

}  // namespace RerivavOveda::NetworkingCore::Misc
