/*
 * Starts routines, resumes those whose wait is over and removes the ended ones. start() runs a
 * routine at once up to its first wait; after that, beginFrame sets the frame and time, and the
 * two resume calls each make one pass over the states. Resumed code may itself start or stop
 * routines, so stopping only marks a state, and compact() erases marked states once passDepth_ is
 * back at zero.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    // Frames may hold references to components; destroy them while the scheduler is whole.
    ++passDepth_;
    // The raised depth keeps a stop() made by a destructor in some frame from erasing states under
    // this loop.
    for (auto& s : states_) {
        s->stopped = true;
        s->root = Routine();
    }
    --passDepth_;
    states_.clear();
}

RoutineScheduler* RoutineScheduler::of(const RoutineState& state) { return state.scheduler; }

RoutineHandle RoutineScheduler::start(Routine routine, Component* host) {
    if (!routine.valid()) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = ++nextId_;
    state->scheduler = this;
    state->host = host;
    state->hostRef = host;
    state->leaf = routine.handle();
    // Only the root gets the state here; nested routines receive it when they are awaited.
    routine.handle().promise().state = state.get();
    state->root = std::move(routine);
    RoutineState& s = *state;
    states_.push_back(std::move(state));
    RoutineHandle handle{s.id};
    ++passDepth_;
    run(s);
    --passDepth_;
    // A routine that ended without waiting is erased here when no pass is under way, and its
    // handle then finds nothing.
    if (passDepth_ == 0) compact();
    return handle;
}

RoutineState* RoutineScheduler::find(std::uint64_t id) const {
    for (const auto& s : states_) {
        if (s->id == id && !s->stopped) return s.get();
    }
    return nullptr;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    RoutineState* s = find(handle.id);
    if (!s) return;
    s->stopped = true;
    // A running routine cannot have its frame destroyed under it; run() does that once it
    // suspends.
    if (!s->running) {
        ++passDepth_;
        s->root = Routine();
        --passDepth_;
    }
    if (passDepth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component* host) {
    // Ids are collected first because each stop() may erase states or, through frame destructors,
    // stop others; an id no longer found is ignored.
    std::vector<std::uint64_t> ids;
    for (const auto& s : states_) {
        if (s->host == host && !s->stopped) ids.push_back(s->id);
    }
    for (auto id : ids) stop(RoutineHandle{id});
}

void RoutineScheduler::stopAll() {
    std::vector<std::uint64_t> ids;
    for (const auto& s : states_) {
        if (!s->stopped) ids.push_back(s->id);
    }
    for (auto id : ids) stop(RoutineHandle{id});
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    const RoutineState* s = find(handle.id);
    return s && !s->finished;
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->stopped && !s->finished; }));
}

void RoutineScheduler::beginFrame(std::uint64_t frame, double scaledTime) {
    frame_ = frame;
    time_ = scaledTime;
}

void RoutineScheduler::noteWait(RoutineState& state) {
    state.waitFrame = frame_;
    state.waitPass = pass_;
}

bool RoutineScheduler::ready(const RoutineState& s, bool endOfFrame) const {
    if (s.stopped || s.finished || s.running) return false;
    // A routine that awaits EndOfFrame again during pass 7 is stamped 7 and can resume in pass 8
    // at the earliest, so it runs once per pass.
    if (s.waitPass >= pass_) return false;  // began waiting during this pass
    if (endOfFrame) return s.wait == RoutineState::Wait::EndOfFrame;
    if (s.wait == RoutineState::Wait::EndOfFrame || s.wait == RoutineState::Wait::None) return false;
    // A wait begun in frame 5 resumes in frame 6 at the earliest, even for zero seconds or a
    // condition that already holds.
    if (s.waitFrame >= frame_) return false;
    switch (s.wait) {
        case RoutineState::Wait::NextFrame: return true;
        case RoutineState::Wait::Seconds: return time_ >= s.resumeAt;
        case RoutineState::Wait::Condition: return !s.condition || s.condition();
        case RoutineState::Wait::Operation: return !s.operation || s.operation->isDone();
        default: return false;
    }
}

void RoutineScheduler::resumeFramePhase() { resume(false); }

void RoutineScheduler::resumeEndOfFrame() { resume(true); }

void RoutineScheduler::resume(bool endOfFrame) {
    ++pass_;
    ++passDepth_;
    // Routines started during the pass land beyond n and have already run to their first wait.
    // Nothing is erased while the depth is raised, so the indices stay valid.
    const std::size_t n = states_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *states_[i];
        if (ready(s, endOfFrame)) run(s);
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void RoutineScheduler::run(RoutineState& s) {
    // A routine started without a host has a null host and skips this check.
    if (s.host && !s.hostRef) {
        // The host died without stopping us; never touch it again.
        s.stopped = true;
        s.root = Routine();
        return;
    }
    s.wait = RoutineState::Wait::None;
    // While set, ready() refuses the routine and stop() leaves its frame alone.
    s.running = true;
    s.leaf.resume();
    s.running = false;
    // Tested before stopped, so a routine that stopped itself and then threw still has its error
    // logged.
    if (s.finished) {
        finish(s);
    } else if (s.stopped) {
        s.root = Routine();
    }
}

void RoutineScheduler::finish(RoutineState& s) {
    // Taken out first, because destroying the root also destroys the promise that holds the error.
    auto error = s.root.handle().promise().error;
    s.stopped = true;
    s.root = Routine();
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::error(fmt::format("Routine ended by an exception: {}", e.what()), s.hostRef.get());
    } catch (...) {
        Log::error("Routine ended by an exception", s.hostRef.get());
    }
}

void RoutineScheduler::compact() {
    // Callers check for depth zero, since erasing would shift the indices resume() walks and free
    // a state run() still uses.
    std::erase_if(states_, [](const auto& s) { return s->stopped; });
}

}  // namespace engine
