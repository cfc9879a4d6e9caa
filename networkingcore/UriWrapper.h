#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "engine/core/Uri.h"

namespace RerivavOveda::NetworkingCore::Classes {

// A remote location with what is known about it: a byte size, or the time it last changed.
// A default last_updated (the clock's epoch, see unknownTime()) means "unknown".
class UriWrapper {
public:
    using DateTime = std::chrono::system_clock::time_point;

    // The "unknown" date-time: the default-constructed time point (1970-01-01T00:00:00Z).
    static constexpr DateTime unknownTime() { return DateTime{}; }

    UriWrapper() = default;
    UriWrapper(engine::Uri location, std::int64_t byteSize);
    UriWrapper(engine::Uri location, DateTime lastUpdated);
    // Parses the text as a date-time in the current culture; a text that does not parse
    // leaves last_updated unknown.
    UriWrapper(engine::Uri location, std::string_view lastUpdatedText);

    engine::Uri location;
    std::int64_t byteSize = 0;
    DateTime last_updated{};
};

}  // namespace RerivavOveda::NetworkingCore::Classes
