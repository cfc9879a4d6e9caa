/*
 * Checks when the marker SDK starts, pauses or fails on an engine. It starts once a
 * MarkerBehaviour comes up on an initialised runtime, at once by default or as a world script
 * says. Such a script is played on the engine's AR framework before the runtime is enabled. Frames
 * of 0.25 s make the script's seconds countable in steps, and the fixture's listeners record
 * starts and pauses in order.
 */
#include "platform/marker/MarkerRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/ar/ARFramework.h"
#include "platform/marker/MarkerBehaviour.h"
#include "tests/support/TempDir.h"

namespace {

using platform::MarkerRuntime;

// The SDK on an engine of 0.25 s frames, with what it reports written down in `told`.
class MarkerRuntimeTest : public ::testing::Test {
protected:
    MarkerRuntimeTest() : engine(device.path()), runtime(MarkerRuntime::of(engine)) {
        engine.useFixedClock(0.25);
        engine::Log::clearCaptured();
        runtime.onStarted.addListener([this] { told.push_back("started"); });
        runtime.onPauseChanged.addListener([this](bool paused) { told.push_back(paused ? "paused" : "resumed"); });
    }

    // Has to run before enable(), so that the start already follows the script. A script that does
    // not parse fails the test, but the ASSERT leaves only this helper, not the calling test.
    void play(const std::string& json) {
        std::string reason;
        auto script = platform::ARWorldScript::parse(json, device.path(), &reason);
        ASSERT_TRUE(script) << reason;
        platform::ARFramework::deviceOf(engine).playWorld(std::move(*script));
    }

    // Initialises first: a behaviour that comes up before that does not start the SDK.
    void enable() {
        runtime.initialize();
        engine.createGameObject("Marker")->addComponent<platform::MarkerBehaviour>();
    }

    testsupport::TempDir device{"quon-marker-runtime"};
    engine::Engine engine;
    MarkerRuntime& runtime;
    std::vector<std::string> told;
};

TEST_F(MarkerRuntimeTest, WithoutAScriptItStartsWhenTheBehaviourComesUpOnAnInitialisedRuntime) {
    engine.createGameObject("Early")->addComponent<platform::MarkerBehaviour>();
    EXPECT_FALSE(runtime.hasStarted());  // not initialised yet
    enable();
    EXPECT_TRUE(runtime.hasStarted());
    engine.step(4);
    // Two behaviours exist by now and four more frames have run, yet the start is reported once.
    EXPECT_EQ(told, std::vector<std::string>{"started"});
}

TEST_F(MarkerRuntimeTest, ADelayedStartComesInTheFirstFrameAfterItAndPausesFollowTheScript) {
    // The delay counts from the behaviour and the pause from the start. Enabled at 0.25 s, the SDK
    // starts at 0.75 s, pauses 1 s later at 1.75 s and resumes 1.5 s after the start, at 2.25 s.
    play(R"({"marker": {"delay": 0.5, "pauses": [[1, 1.5]]}})");
    // This frame before enabling separates the two clocks: at engine time 0.5 the SDK must still
    // be waiting.
    engine.step();
    enable();
    engine.step();
    EXPECT_FALSE(runtime.hasStarted());
    engine.step();  // 0.5 s after the behaviour came up
    EXPECT_TRUE(runtime.hasStarted());
    engine.step(3);
    EXPECT_FALSE(runtime.isPaused());
    engine.step();  // 1 s after the start
    EXPECT_TRUE(runtime.isPaused());
    engine.step(2);
    EXPECT_FALSE(runtime.isPaused());
    EXPECT_EQ(told, (std::vector<std::string>{"started", "paused", "resumed"}));
}

TEST_F(MarkerRuntimeTest, AnSdkThatNeverStartsOrFailsStaysUnstarted) {
    // "never" has to come first. The captured log is cleared only in the fixture's constructor, so
    // after a "fails" pass its error would still be found in the other one.
    for (const std::string start : {"never", "fails"}) {
        SCOPED_TRACE(start);
        // Each pass gets an engine with a directory of its own, and with it a fresh runtime, so no
        // state carries over from the fixture's engine.
        engine::Engine other(device.path() / start);
        other.useFixedClock(0.25);
        std::string reason;
        auto script = platform::ARWorldScript::parse(R"({"marker": {"start": ")" + start + R"("}})", device.path(), &reason);
        ASSERT_TRUE(script) << reason;
        platform::ARFramework::deviceOf(other).playWorld(std::move(*script));
        MarkerRuntime& sdk = MarkerRuntime::of(other);
        sdk.initialize();
        other.createGameObject("Marker")->addComponent<platform::MarkerBehaviour>();
        // Two seconds of frames, to show that the start does not merely come late.
        other.step(8);
        EXPECT_FALSE(sdk.hasStarted());
        EXPECT_EQ(sdk.startFailed(), start == "fails");
        EXPECT_EQ(engine::Log::contains("the marker SDK failed to start", engine::LogLevel::Error), start == "fails");
    }
}

}  // namespace
