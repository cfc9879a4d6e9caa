/*
 * Answers the time from one process-wide state, in which the moment and the local offset can be
 * overridden separately; whichever is not set comes from the machine.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace engine {
namespace {

struct ClockState {
    std::optional<Clock::TimePoint> fixed;
    std::optional<std::chrono::minutes> offset;
};

ClockState& state() {
    static ClockState s;
    return s;
}

// The zone's offset at the given moment, so summer time follows a fixed clock's date: 7200 s gives
// 120 minutes.
std::chrono::minutes machineOffset(Clock::TimePoint at) {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace

Clock::TimePoint Clock::utcNow() {
    auto& s = state();
    return s.fixed ? *s.fixed : std::chrono::system_clock::now();
}

std::chrono::minutes Clock::localOffset() {
    auto& s = state();
    return s.offset ? *s.offset : machineOffset(utcNow());
}

Clock::TimePoint Clock::localNow() { return utcNow() + localOffset(); }

void Clock::fix(TimePoint utc) { state().fixed = utc; }

// On a running clock this also stops it, at the present moment plus the step.
void Clock::advance(std::chrono::system_clock::duration by) {
    auto& s = state();
    s.fixed = (s.fixed ? *s.fixed : std::chrono::system_clock::now()) + by;
}

void Clock::setLocalOffset(std::optional<std::chrono::minutes> offset) { state().offset = offset; }

void Clock::reset() {
    state().fixed.reset();
    state().offset.reset();
}

}  // namespace engine
