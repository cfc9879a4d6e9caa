/*
 * Tests repeating callbacks that a component registers and the engine fires during its steps. The
 * fixture runs a fixed clock of 0.25 s per frame, and record() makes a callback that notes the
 * frame time at which it fires. Expected times thus follow from the number of steps and the time
 * scale. The tests also cover what ends or holds back a timer: cancelling, an inactive object,
 * destruction and refused intervals.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

struct Host : ComponentOf<Host> {};

class TimerTest : public ::testing::Test {
protected:
    TimerTest() : engine(device.path()) {
        // A quarter second is exact in binary, so the recorded times can be compared for equality.
        engine.useFixedClock(0.25);
        object = engine.createGameObject("host");
        host = object->addComponent<Host>();
    }
    // Frame times at which the callback ran.
    std::vector<double> fired;
    testsupport::TempDir device{"quon-timers"};
    Engine engine;
    GameObject* object = nullptr;
    Host* host = nullptr;
    std::function<void()> record() {
        return [this] { fired.push_back(engine.time().time); };
    }
};

TEST_F(TimerTest, FiresAfterTheDelayThenEveryIntervalOnTheScaledClock) {
    host->invokeRepeating(record(), 0.0f, 0.5f);
    host->invokeRepeating([] {}, 1.0f, 1.0f);
    engine.step(4);
    // The due times are 0, 0.5 and 1.0. The first passes in the frame at 0.25, and the next is
    // counted from the due time, not from that frame, so it fires at 0.5 and not at 0.75.
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5, 1.0}));
    // Twice as fast: the 0.5 s interval now passes every frame.
    engine.time().timeScale = 2.0f;
    engine.step(2);
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5, 1.0, 1.5, 2.0}));
    engine.time().timeScale = 0.0f;
    engine.step(4);
    EXPECT_EQ(fired.size(), 5u) << "a stopped clock fires nothing";
}

TEST_F(TimerTest, AShortIntervalFiresOncePerFrameAndKeepsItsPhase) {
    host->invokeRepeating(record(), 0.0f, 0.1f);
    engine.step(3);
    // By 0.25 the ticks due at 0, 0.1 and 0.2 have all passed, yet the callback runs once.
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5, 0.75}));
}

TEST_F(TimerTest, CancelDisableDeactivateAndDestroy) {
    const TimerHandle first = host->invokeRepeating(record(), 0.0f, 0.25f);
    int other = 0;
    host->invokeRepeating([&other] { ++other; }, 0.0f, 0.25f);
    engine.step();
    host->cancelInvoke(first);
    engine.step();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(other, 2);
    host->setEnabled(false);
    engine.step();
    EXPECT_EQ(other, 3) << "a disabled component keeps its timers";
    object->setActive(false);
    engine.step(2);
    EXPECT_EQ(other, 3) << "an inactive object's timers do not fire";
    object->setActive(true);
    engine.step();
    EXPECT_EQ(other, 4) << "and the missed ticks are not made up";
    EXPECT_TRUE(host->isInvoking());
    // Without a handle, every timer of the component is cancelled.
    host->cancelInvoke();
    EXPECT_FALSE(host->isInvoking());
    host->invokeRepeating(record(), 0.0f, 0.25f);
    engine.destroy(object);
    engine.step(2);
    EXPECT_EQ(fired.size(), 2u) << "fires in the frame of the destroy, not after";
}

TEST_F(TimerTest, ACallbackMayCancelItselfAndStartOthers) {
    TimerHandle self;
    // self is captured by reference because the handle exists only after this call returns. The
    // first tick comes in a later step, when it has been assigned.
    self = host->invokeRepeating(
        [&] {
            record()();
            host->cancelInvoke(self);
            // An interval of zero means a single shot, which is why isInvoking is false at the
            // end.
            host->invokeRepeating(record(), 0.0f, 0.0f);
        },
        0.0f, 0.25f);
    engine.step(3);
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5})) << "the new one-shot fires in the next frame, once";
    EXPECT_FALSE(host->isInvoking());
}

TEST_F(TimerTest, RefusesIntervalsThatCouldNeverBeMeant) {
    // A refused timer gives a handle that tests false and leaves nothing registered. Zero is not
    // among these values, as it asks for a single shot.
    EXPECT_FALSE(host->invokeRepeating(record(), 0.0f, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(host->invokeRepeating(record(), 0.0f, -1.0f));
    EXPECT_FALSE(host->invokeRepeating(record(), 0.0f, 1e-9f));
    EXPECT_FALSE(host->isInvoking());
}

}  // namespace
