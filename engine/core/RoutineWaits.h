#pragma once

#include <functional>

namespace engine {

// The leaf waits a routine can co_await. Only these (and asynchronous operations) touch
// the run loop; awaiting another Routine runs it nested without going through the loop.

// Resume in the routine phase of the next frame.
struct NextFrame {};
// Resume at the end of the current frame (after late update and before-render hooks).
struct EndOfFrame {};
// Resume once this many seconds of scaled time have passed.
struct WaitSeconds {
    double seconds = 0.0;
};
// Resume in the first routine phase (from the next frame on) in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};

}  // namespace engine
