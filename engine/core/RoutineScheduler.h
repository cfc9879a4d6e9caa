#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineState.h"

namespace engine {

class Component;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Owns every started routine and resumes them at their frame phase. Each resume pass
// looks only at routines that were waiting before the pass began, so a routine that waits
// again during a pass runs in a later one, never recursively.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait. host may be null.
    RoutineHandle start(Routine routine, Component* host);
    void stop(RoutineHandle handle);
    void stopAll(const Component* host);
    void stopAll();
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    void beginFrame(std::uint64_t frame, double scaledTime);
    // The routine phase after update: next-frame, seconds, condition and operation waits.
    void resumeFramePhase();
    // The end-of-frame phase.
    void resumeEndOfFrame();

    // Called by a routine's awaiters when its leaf suspends on a wait.
    void noteWait(RoutineState& state);
    double scaledTime() const { return time_; }

    static RoutineScheduler* of(const RoutineState& state);

private:
    RoutineState* find(std::uint64_t id) const;
    void run(RoutineState& state);
    void finish(RoutineState& state);
    bool ready(const RoutineState& state, bool endOfFrame) const;
    // The pass both phases run.
    void resume(bool endOfFrame);
    void compact();

    std::vector<std::unique_ptr<RoutineState>> states_;
    std::uint64_t nextId_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t pass_ = 0;
    double time_ = 0.0;
    int passDepth_ = 0;
};

}  // namespace engine
