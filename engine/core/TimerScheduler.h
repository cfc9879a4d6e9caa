#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The repeating timers of components (Component::invokeRepeating). Timers run on the
// scaled clock in the frame loop, after update and before the routine phase: a timer due
// at or before the frame's time fires in that frame, at most once per frame. A timer whose
// frames fall behind (a long frame, an interval shorter than a frame) skips the ticks it
// missed instead of firing a burst of calls that would all see the same frame. A timer of
// an inactive object does not fire; a destroyed host's timers are dropped.
class TimerScheduler {
public:
    // Intervals below this are refused: they would fire every frame at best and mean a
    // rate that was never meant (a 1/0 interval).
    static constexpr double MIN_INTERVAL = 0.00001;

    // interval 0 is a one-shot timer. A negative delay counts as 0. Gives no handle
    // (logged) for a non-finite time or an interval between 0 and MIN_INTERVAL.
    TimerHandle add(Component* host, std::function<void()> fn, double now, double delay, double interval);
    void cancel(TimerHandle handle);
    void cancelAll(const Component* host);
    void cancelAll();
    bool isActive(TimerHandle handle) const;
    bool hasTimers(const Component* host) const;

    // Fires what is due at the frame's scaled time.
    void run(double now);

private:
    struct Timer {
        std::uint64_t id = 0;
        const Component* host = nullptr;
        Ref<Component> hostRef;
        std::function<void()> fn;
        double due = 0.0;
        double interval = 0.0;
        bool cancelled = false;
    };
    void compact();

    std::vector<Timer> timers_;
    std::uint64_t nextId_ = 0;
    int runDepth_ = 0;
};

}  // namespace engine
