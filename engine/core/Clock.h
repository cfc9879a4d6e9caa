#pragma once

#include <chrono>
#include <optional>

namespace engine {

// The wall clock of the engine. Real by default; tests fix it so that time stamps,
// signatures and date texts are reproducible. The local time is UTC plus an offset that
// comes from the machine's zone unless fixed.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint utcNow();
    // The local wall time expressed as a time point (UTC + offset of the local zone).
    static TimePoint localNow();
    static std::chrono::minutes localOffset();

    static void fix(TimePoint utc);
    static void advance(std::chrono::system_clock::duration by);
    static void setLocalOffset(std::optional<std::chrono::minutes> offset);
    static void reset();  // back to the real clock and the machine's zone
};

}  // namespace engine
