/*
 * Keeps timers in a flat list and fires the due ones when run is called with the current time.
 * Cancelling only marks an entry; compact erases marked entries, but not while run is walking the
 * list, so a callback can cancel timers without shifting the indices in use.
 */
#include "engine/core/TimerScheduler.h"

#include <cmath>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

TimerHandle TimerScheduler::add(Component* host, std::function<void()> fn, double now, double delay, double interval) {
    if (!fn) return {};
    // An interval of 0 passes as a one-shot, while 0.000005 is refused. The finite checks are
    // needed because NaN would slip through the comparisons.
    if (!std::isfinite(delay) || !std::isfinite(interval) || interval < 0.0 || (interval > 0.0 && interval < MIN_INTERVAL)) {
        Log::error("A repeating timer needs a finite delay and an interval of at least 0.00001 s", host);
        return {};
    }
    Timer timer;
    // Ids start at 1, so the empty handle with id 0 matches no timer.
    timer.id = ++nextId_;
    timer.host = host;
    timer.hostRef = host;
    timer.fn = std::move(fn);
    timer.due = now + std::max(0.0, delay);
    timer.interval = interval;
    timers_.push_back(std::move(timer));
    return TimerHandle{nextId_};
}

void TimerScheduler::cancel(TimerHandle handle) {
    for (auto& t : timers_) {
        if (t.id == handle.id) t.cancelled = true;
    }
    compact();
}

void TimerScheduler::cancelAll(const Component* host) {
    for (auto& t : timers_) {
        if (t.host == host) t.cancelled = true;
    }
    compact();
}

void TimerScheduler::cancelAll() {
    for (auto& t : timers_) t.cancelled = true;
    compact();
}

bool TimerScheduler::isActive(TimerHandle handle) const {
    for (const auto& t : timers_) {
        if (t.id == handle.id) return !t.cancelled;
    }
    return false;
}

bool TimerScheduler::hasTimers(const Component* host) const {
    for (const auto& t : timers_) {
        if (t.host == host && !t.cancelled) return true;
    }
    return false;
}

void TimerScheduler::run(double now) {
    ++runDepth_;
    // Timers added by a callback wait for the next frame; index access because the list
    // may grow while we walk it.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (timers_[i].cancelled) continue;
        if (!timers_[i].hostRef) {
            timers_[i].cancelled = true;
            continue;
        }
        if (timers_[i].due > now) continue;
        const bool fires = timers_[i].hostRef->gameObject()->activeInHierarchy();
        // A one-shot held back by an inactive host stays due and fires in the first run that finds
        // the host active. A repeating timer moves on either way, so its ticks during that time
        // are lost.
        if (timers_[i].interval == 0.0) {
            timers_[i].cancelled = fires;
        } else {
            double next = timers_[i].due + timers_[i].interval;
            // Jumps to the first tick after now, keeping the original rhythm: due 1.0, interval
            // 0.5 and now 2.2 give next 1.5, then floor(1.4 + 1) = 2 more intervals, so 2.5.
            if (next <= now) next += std::floor((now - next) / timers_[i].interval + 1.0) * timers_[i].interval;
            timers_[i].due = next;
        }
        if (!fires) continue;
        // A copy: the callback may cancel its own timer or add others.
        const auto fn = timers_[i].fn;
        fn();
    }
    --runDepth_;
    compact();
}

void TimerScheduler::compact() {
    // The depth is a count, so a run nested in a callback leaves the erasing to the outermost one.
    if (runDepth_ == 0) std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

}  // namespace engine
