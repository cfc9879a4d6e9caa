/*
 * Follows touch gestures from a JSON script to the input a game reads. Parsing yields gestures in
 * time order or a reason for refusal, a player turns them into touches for a given time, and the
 * input object publishes them once per engine step. On a device they appear as touches; in the
 * editor one finger drives the mouse instead. Player and input both carry state from frame to
 * frame, so the order of calls in each test matters.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/TouchPlayer.h"
#include "engine/input/TouchScript.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Touch;
using engine::TouchGesture;
using engine::TouchPhase;

TEST(TouchScriptTest, ReadsGesturesWithTheirDefaultsInTimeOrder) {
    std::string reason;
    // The drag comes first in the text but has the latest time, so it must end up last. The two
    // gestures at time 1 keep the order in which they were written. Only the tap gives a duration,
    // so the others receive the default for their kind.
    auto gestures = engine::TouchScript::parse(R"({"touches": [
        {"time": 2, "drag_from": [10, 20], "drag_to": [30, 40], "finger": 1, "end": "cancelled"},
        {"time": 1, "long_press": [5, 6]},
        {"time": 1, "tap": [7, 8], "duration": 0.3}]})", &reason);
    ASSERT_TRUE(gestures) << reason;
    ASSERT_EQ(gestures->size(), 3u);
    EXPECT_EQ((*gestures)[0].kind, TouchGesture::Kind::LongPress);
    EXPECT_DOUBLE_EQ((*gestures)[0].duration, TouchGesture::LONG_PRESS_SECONDS);
    EXPECT_EQ((*gestures)[1].kind, TouchGesture::Kind::Tap);
    EXPECT_DOUBLE_EQ((*gestures)[1].duration, 0.3);
    EXPECT_EQ((*gestures)[1].to, glm::vec2(7, 8));
    const TouchGesture& drag = (*gestures)[2];
    EXPECT_EQ(drag.kind, TouchGesture::Kind::Drag);
    EXPECT_DOUBLE_EQ(drag.duration, TouchGesture::DRAG_SECONDS);
    EXPECT_EQ(drag.from, glm::vec2(10, 20));
    EXPECT_EQ(drag.to, glm::vec2(30, 40));
    EXPECT_EQ(drag.fingerId, 1);
    EXPECT_TRUE(drag.cancelled);
}

TEST(TouchScriptTest, RefusesTheWholeScriptWithThePlaceOfTheFault) {
    struct Row {
        const char* json;
        const char* reason;
    };
    // The index in the reason counts from zero. In the second row touches[0] is valid, yet nothing
    // is returned: one bad entry refuses the whole script. A coordinate of 1e300 is valid JSON but
    // far beyond what a float can hold.
    const std::vector<Row> rows{
        {R"([{"time": -1, "tap": [1, 2]}])", "touches[0]: time"},
        {R"([{"time": 0, "tap": [1, 2]}, {"time": 1}])", "touches[1]: needs exactly one"},
        {R"([{"time": 0, "tap": [1, 2], "long_press": [1, 2]}])", "touches[0]: needs exactly one"},
        {R"([{"time": 0, "tap": [1]}])", "touches[0]: tap"},
        {R"([{"time": 0, "tap": [1, 1e300]}])", "touches[0]: tap"},
        {R"([{"time": 0, "drag_from": [1, 2]}])", "touches[0]: drag_to"},
        {R"([{"time": 0, "tap": [1, 2], "duration": -2}])", "touches[0]: duration"},
        {R"([{"time": 0, "tap": [1, 2], "finger": -1}])", "touches[0]: finger"},
        {R"([{"time": 0, "tap": [1, 2], "end": "lifted"}])", "touches[0]: end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        std::string reason;
        EXPECT_FALSE(engine::TouchScript::parse(std::string(R"({"touches": )") + row.json + "}", &reason));
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix and leaves the rest of the wording free.
        EXPECT_EQ(reason.rfind(row.reason, 0), 0u) << reason;
    }
    std::string reason;
    EXPECT_FALSE(engine::TouchScript::parse("[1, 2]", &reason));
    EXPECT_EQ(reason, "not a JSON object");
}

TEST(TouchPlayerTest, GesturesBeginMoveAndEndFrameByFrame) {
    // The numbers after the kind are start and duration: this tap starts and ends at 0.0, while
    // the drag runs from 0.1 to 0.3.
    TouchGesture tap{TouchGesture::Kind::Tap, 0.0, 0.0, {1, 1}, {1, 1}, 3, false};
    TouchGesture drag{TouchGesture::Kind::Drag, 0.1, 0.2, {0, 0}, {100, 0}, 0, true};
    engine::TouchPlayer player({tap, drag});
    // A tap of no duration still lasts one frame; the drag starts later and moves in
    // proportion to the time, ends at its point and is cancelled as scripted.
    EXPECT_EQ(player.frame(0.0), (std::vector<Touch>{{3, {1, 1}, TouchPhase::Began}}));
    EXPECT_EQ(player.frame(0.1), (std::vector<Touch>{{3, {1, 1}, TouchPhase::Ended}, {0, {0, 0}, TouchPhase::Began}}));
    // A quarter of the way: (0.15 - 0.1) / 0.2 is 0.25, so x is 25 of 100.
    EXPECT_EQ(player.frame(0.15), (std::vector<Touch>{{0, {25, 0}, TouchPhase::Moved}}));
    // Asking again for the same time moves nothing, so the phase turns to Stationary. The player
    // compares with its previous frame, which is why calls must come in time order.
    EXPECT_EQ(player.frame(0.15), (std::vector<Touch>{{0, {25, 0}, TouchPhase::Stationary}}));
    EXPECT_FALSE(player.finished());
    // This frame jumps well past the end at 0.3; the position stops at the end point and the touch
    // is still reported once before it disappears.
    EXPECT_EQ(player.frame(0.5), (std::vector<Touch>{{0, {100, 0}, TouchPhase::Canceled}}));
    EXPECT_TRUE(player.finished());
    EXPECT_TRUE(player.frame(0.6).empty());
}

class InputTest : public testing::Test {
protected:
    InputTest() : engine(device.path()) { engine.useFixedClock(0.1); }
    engine::Input& input() { return engine::Input::of(engine); }
    // The directory must come before the engine, which takes its path on construction and is
    // destroyed first.
    testsupport::TempDir device{"quon-input"};
    engine::Engine engine;
};

TEST_F(InputTest, SetInputAppliesFromTheNextFrameAndTheButtonForOneFrame) {
    input().setMousePosition({10, 20});
    input().pressMouse();
    input().setKeyHeld("w", true);
    input().setTouches({{2, {5, 5}, TouchPhase::Began}});
    // Nothing set above is visible yet: input is gathered and taken over by the next step, so a
    // whole frame sees the same state.
    EXPECT_FALSE(input().getMouseButtonDown(0));
    engine.step();
    EXPECT_TRUE(input().getMouseButtonDown(0));
    EXPECT_TRUE(input().getMouseButton(0));
    EXPECT_FALSE(input().getMouseButtonDown(1));
    EXPECT_EQ(input().mousePosition(), glm::vec2(10, 20));
    EXPECT_EQ(input().touchCount(), 1);
    EXPECT_TRUE(input().getKey("w"));
    EXPECT_FALSE(input().getKey("s"));
    // Down marks only the frame in which the press arrives, while held lasts until the release has
    // gone through a step. Up behaves like down, for one frame.
    engine.step();
    EXPECT_FALSE(input().getMouseButtonDown(0));
    EXPECT_TRUE(input().getMouseButton(0));
    input().releaseMouse();
    input().setKeyHeld("w", false);
    engine.step();
    EXPECT_TRUE(input().getMouseButtonUp(0));
    EXPECT_FALSE(input().getMouseButton(0));
    EXPECT_FALSE(input().getKey("w"));
    engine.step();
    EXPECT_FALSE(input().getMouseButtonUp(0));
}

TEST_F(InputTest, ScriptedGesturesAreTouchesOnADeviceAndTheMouseInTheEditor) {
    const std::vector<TouchGesture> gestures{
        {TouchGesture::Kind::Drag, 0.0, 0.3, {0, 0}, {30, 0}, 4, false},
        {TouchGesture::Kind::Tap, 0.05, 0.1, {9, 9}, {9, 9}, 5, false},
    };
    double now = 0.0;
    // The gestures run on this function's time, not the engine clock. It captures now by
    // reference, so changing the variable moves the script, and the variable must live as long as
    // steps may call it.
    input().play(gestures, [&now] { return now; });
    engine.step();
    // Time is still 0.0, so only the drag has begun; the tap starts at 0.05.
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Began);
    EXPECT_FALSE(input().getMouseButton(0));

    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    // Playing again starts the gestures afresh, since the first run has already begun the drag as
    // a touch.
    input().play(gestures, [&now] { return now; });
    std::vector<std::string> seen;
    // The time grows after the checks, so frame 0 sees 0.0 and frame 3 sees about 0.3, the end of
    // the drag. The tap at (9, 9) starts in between but must not pull the pointer away. After the
    // release the pointer stays at 30.
    for (int frame = 0; frame < 6; ++frame, now += 0.1) {
        engine.step();
        EXPECT_EQ(input().touchCount(), 0);
        const glm::vec2 at = input().mousePosition();
        seen.push_back(std::to_string(static_cast<int>(at.x)) + (input().getMouseButtonDown(0) ? " down" : "") +
                       (input().getMouseButton(0) ? " held" : "") + (input().getMouseButtonUp(0) ? " up" : ""));
    }
    // The first finger down drives the pointer; the second finger is not seen.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 down held", "10 held", "20 held", "30 up", "30", "30"}));
}

}  // namespace
