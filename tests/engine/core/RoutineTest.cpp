/*
 * Tests coroutines that run on a host component and are resumed by the engine's frame phases.
 * startRoutine runs a routine up to its first wait, and each engine.step() then resumes those
 * whose wait is over. The routines report through a trace vector or a counter passed by reference,
 * so the tests can see how far each one got. Later tests cover the ways a routine ends early: by
 * being stopped, by its host becoming inactive or destroyed, or by an exception.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Host : ComponentOf<Host> {};

// An operation that completes when the test says so, which lets a routine be held at co_await for
// any number of frames.
class ManualOperation : public AsyncOperation {
public:
    void finish() { markDone(); }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest()
        : engine(std::filesystem::temp_directory_path() / ("quon-routines-" + std::to_string(::getpid()))) {
        host = engine.createGameObject("host")->addComponent<Host>();
    }
    ~RoutineTest() override { std::filesystem::remove_all(engine.application().deviceFolder()); }
    // Declared before the engine and so destroyed after it, because suspended routines hold
    // references to it.
    std::vector<std::string> trace;
    Engine engine;
    Host* host;
};

Routine counting(std::vector<std::string>& trace, const Engine& engine) {
    trace.push_back("begin@" + std::to_string(engine.time().frameCount));
    co_await NextFrame{};
    trace.push_back("next@" + std::to_string(engine.time().frameCount));
    co_await EndOfFrame{};
    trace.push_back("end@" + std::to_string(engine.time().frameCount));
    co_await WaitSeconds{0.05};
    trace.push_back("secs@" + std::to_string(engine.time().frameCount));
}

TEST_F(RoutineTest, WaitsResumeAtTheirPhases) {
    engine.useFixedClock(0.02);
    engine.step();
    host->startRoutine(counting(trace, engine));
    EXPECT_EQ(trace, std::vector<std::string>{"begin@1"}) << "runs at once up to its first wait";
    engine.step(5);
    // The five steps are frames 2 to 6. The 0.05 s wait starts in frame 2; two frames of 0.02 s
    // give only 0.04, the third gives 0.06, so it resumes in frame 5.
    EXPECT_EQ(trace, (std::vector<std::string>{"begin@1", "next@2", "end@2", "secs@5"}));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine child(std::vector<std::string>& trace, int depth) {
    trace.push_back("child" + std::to_string(depth));
    co_await NextFrame{};
    // The nested call runs at once up to its own wait, so each level costs one frame: from depth
    // 2, child1 starts in the first step and child0 in the second.
    if (depth > 0) co_await child(trace, depth - 1);
    trace.push_back("child-done" + std::to_string(depth));
}

Routine parent(std::vector<std::string>& trace, ManualOperation& op) {
    co_await child(trace, 2);
    trace.push_back("parent-after-child");
    co_await op;
    trace.push_back("parent-after-op");
    // The trace never grows past 100 entries, so the routine stays suspended here until the test
    // stops it.
    co_await WaitUntil{[&] { return trace.size() > 100; }};
    trace.push_back("never");
}

TEST_F(RoutineTest, NestedRoutinesAndOperationsResumeTheirParent) {
    ManualOperation op;
    auto handle = host->startRoutine(parent(trace, op));
    engine.step(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"child2", "child1", "child0", "child-done0", "child-done1", "child-done2",
                                               "parent-after-child"}));
    op.finish();
    engine.step();
    EXPECT_EQ(trace.back(), "parent-after-op");
    EXPECT_TRUE(engine.routines().isRunning(handle));
    host->stopRoutine(handle);
    EXPECT_FALSE(engine.routines().isRunning(handle));
}

Routine forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheHostStopsItsRoutines) {
    int ticks = 0;
    host->startRoutine(forever(ticks));
    engine.step(2);
    // One tick inside startRoutine and one for each of the two steps.
    EXPECT_EQ(ticks, 3);
    host->gameObject()->setActive(false);
    engine.step(2);
    EXPECT_EQ(ticks, 3);
    host->gameObject()->setActive(true);
    engine.step(2);
    EXPECT_EQ(ticks, 3) << "reactivation does not restart them";

    host->startRoutine(forever(ticks));
    engine.destroy(host->gameObject());
    engine.step(3);
    // The second start brings ticks to 4, and the frame of the destroy adds the fifth; the
    // remaining two steps add none.
    EXPECT_EQ(ticks, 5) << "the destroyed host's routine still ran in the frame of the destroy";
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine throwing(std::vector<std::string>& trace) {
    co_await NextFrame{};
    trace.push_back("before");
    throw std::runtime_error("boom");
}

Routine outer(std::vector<std::string>& trace) {
    co_await throwing(trace);
    trace.push_back("outer continues");
}

TEST_F(RoutineTest, AnEscapingExceptionIsLoggedAndEndsOnlyThatRoutine) {
    Log::clearCaptured();
    int ticks = 0;
    host->startRoutine(outer(trace));
    host->startRoutine(forever(ticks));
    engine.step(3);
    // The exception also ends the routine that awaited the throwing one: "outer continues" is
    // never reached. The other routine on the same host keeps going, with one tick at the start
    // and three from the steps.
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_TRUE(Log::contains("boom", LogLevel::Error));
    EXPECT_EQ(ticks, 4);
}

Routine stopsItself(Host* host, RoutineHandle* self, int& ticks) {
    ++ticks;
    // The first part runs inside startRoutine, before the caller has stored the handle. Waiting a
    // frame makes sure *self is filled in when stopRoutine reads it.
    co_await NextFrame{};
    ++ticks;
    host->stopRoutine(*self);
    co_await NextFrame{};
    ++ticks;
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    int ticks = 0;
    RoutineHandle handle;
    handle = host->startRoutine(stopsItself(host, &handle, ticks));
    engine.step(3);
    EXPECT_EQ(ticks, 2);
}

}  // namespace

namespace {

Routine waitsOnCapturingCondition(int& resumed) {
    // The lengths 200 and 300 never match, so the condition stays false and the routine can only
    // end by being destroyed. Both captures own heap memory, which makes a double release
    // noticeable.
    auto kept = std::make_shared<std::string>(200, 'x');
    // Named, not a temporary of the co_await expression: GCC 12 destroys such temporaries
    // a second time when a suspended routine is destroyed.
    const WaitUntil sameSize{[kept, big = std::string(300, 'y')] { return kept->size() == big.size(); }};
    co_await sameSize;
    ++resumed;
}

// A routine destroyed while it waits on a condition with heap-owning captures frees the
// condition once: the scheduler's copy and the routine's own.
TEST_F(RoutineTest, StoppingARoutineWaitingOnACapturingConditionFreesItOnce) {
    int resumed = 0;
    auto handle = host->startRoutine(waitsOnCapturingCondition(resumed));
    engine.step(2);
    host->stopRoutine(handle);
    host->startRoutine(waitsOnCapturingCondition(resumed));
    // The second routine goes down with its host instead of through stopRoutine, so both ways of
    // destroying a suspended routine are covered.
    engine.destroyImmediate(host->gameObject());
    engine.step();
    EXPECT_EQ(resumed, 0);
}

}  // namespace

namespace {

Routine innerHolding(int& ended) {
    auto owned = std::make_shared<std::vector<int>>(1000, 7);
    // The loop below never ends, so this destructor runs only when the coroutine frame itself is
    // destroyed; ended therefore counts destroyed inner frames.
    struct Mark {
        int& ended;
        ~Mark() { ++ended; }
    } mark{ended};
    for (;;) co_await NextFrame{};
}

Routine outerHolding(int& ended) {
    std::string label(500, 'z');
    co_await innerHolding(ended);
}

// Stopping a routine suspended inside a nested one destroys both frames exactly once.
TEST_F(RoutineTest, StoppingANestedRoutineDestroysEachFrameOnce) {
    int ended = 0;
    auto handle = host->startRoutine(outerHolding(ended));
    engine.step(2);
    host->stopRoutine(handle);
    // Checked without a step in between: the frames are gone by the time stopRoutine returns, and
    // the same holds for destroyImmediate below.
    EXPECT_EQ(ended, 1);
    host->startRoutine(outerHolding(ended));
    engine.step();
    engine.destroyImmediate(host->gameObject());
    EXPECT_EQ(ended, 2);
}

}  // namespace
