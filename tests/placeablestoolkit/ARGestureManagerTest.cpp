/*
 * Sends scripted touches and mouse presses through the gesture manager and checks who is told
 * what. A touch that starts on a tagged object with a listener is followed until it ends, turning,
 * dragging, locking or unlocking that object; one that reaches free space answers the tap requests
 * instead. Requests for world coordinates and screen points need no touch and are answered as
 * frames pass. Callbacks append to shared lists, so the order of answers is checked along with
 * their number. The scene has to be started before requests are made, and follow state lives in
 * the manager's map of tracked touches.
 */
#include "placeablestoolkit/gestures/ARGestureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "tests/placeablestoolkit/GestureFixture.h"

using namespace RerivavOveda::PlaceablesToolkit;
using engine::TouchPhase;

namespace {

// Offers two recorders: one keeps whole poses, the other short labels that make order and height
// easy to compare.
class ARGestureManagerTest : public GestureFixture {
protected:
    std::vector<PoseInfo> taps;
    ARGestureManager::PoseCallback recordTap() {
        return [this](const PoseInfo& pose) { taps.push_back(pose); };
    }
    std::vector<std::string> calls;
    // Labels an answer with the name and the height to one decimal, so "once" on the floor plane
    // becomes "once@-1.3". The name is captured by value because the callback outlives this call.
    auto record(const std::string& who) {
        return [this, who](const PoseInfo& pose) {
            calls.push_back(fmt::format("{}@{:.1f}", who, pose.pose.position.y));
        };
    }
};

TEST_F(ARGestureManagerTest, ATapOnAPlaneGivesThePlanesPoseTypeAndId) {
    start();
    manager->RequestPoseForTap(recordTap(), SubscriptionType::Persistent);
    tap(CENTER);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(taps[0].pose.position.y, -1.3f, 1e-4f);
    EXPECT_EQ(taps[0].trackableType, platform::TrackableType::PlaneWithinPolygon);
    EXPECT_EQ(taps[0].trackableId, (platform::TrackableId{1, 0}));
}

TEST_F(ARGestureManagerTest, ATapHittingOnlyTheMockPlaneHasNoTrackable) {
    // The camera looks straight down and the session has no planes, so the mock plane set later is
    // the only thing to hit.
    start(R"({"timeline": [{"time": 0, "session": "tracking", "camera_rotation": [90, 0, 0]}]})");
    manager->RequestPoseForTap(recordTap(), SubscriptionType::Persistent);
    tap(CENTER);
    EXPECT_TRUE(taps.empty()) << "nothing to hit at all";
    ar.infiniteMock->MockPlaneAt({0, -2.0f, 0}, nullptr);
    tap(CENTER);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(glm::distance(taps[0].pose.position, glm::vec3(0, -2.0f, 0)), 0.0f, 1e-4f);
    // glm takes w first, so this is the identity rotation.
    EXPECT_EQ(taps[0].pose.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(taps[0].trackableType, platform::TrackableType::None);
    EXPECT_FALSE(taps[0].trackableId.isValid());
}

TEST_F(ARGestureManagerTest, ATapOverTheInterfaceReachesNoTapRequest) {
    start();
    manager->RequestPoseForTap(recordTap(), SubscriptionType::Persistent);
    auto* canvas = engine.createGameObject("Canvas")->addComponent<engine::Canvas>();
    auto* button = engine.createGameObject("Button", &canvas->transform());
    // Reaches 150 from its middle, so the tap 400 away is clear of it.
    button->addComponent<engine::RectTransform>()->setSizeDelta({300, 300});
    button->addComponent<engine::Image>();
    tap(CENTER);
    EXPECT_TRUE(taps.empty());
    tap(CENTER + glm::vec2(0, 400));  // beside the button
    EXPECT_EQ(taps.size(), 1u);
    // The tag makes the interface element transparent to touches: the same tap that was swallowed
    // now gets through.
    button->setTag("Ignore Raycast");
    tap(CENTER);
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(ARGestureManagerTest, TapRequestsAnswerOnceOrEveryTimeInTheOrderHeld) {
    start();
    manager->RequestPoseForTap(record("once"), SubscriptionType::OneShot);
    manager->RequestPoseForTap(
        [this](const PoseInfo& p) {
            // The size is 2 after this entry in the first tap, so "later" is requested once. In
            // the second tap it is already 4, and no further request is made.
            calls.push_back("always");
            // Made during the tap: waits for the next one.
            if (calls.size() < 3) manager->RequestPoseForTap(record("later"), SubscriptionType::OneShot);
            (void)p;
        },
        SubscriptionType::Persistent);
    engine::GameObject* owner = engine.createGameObject("Owner");
    manager->RequestPoseForTap(record("owned"), SubscriptionType::Persistent, owner);
    const auto withdrawn = manager->RequestPoseForTap(record("withdrawn"), SubscriptionType::Persistent);
    EXPECT_TRUE(manager->WithdrawRequest(withdrawn));
    // A second withdrawal finds nothing and returns false, so withdrawing twice does no harm.
    EXPECT_FALSE(manager->WithdrawRequest(withdrawn));

    tap(CENTER);
    EXPECT_EQ(calls, (std::vector<std::string>{"once@-1.3", "always", "owned@-1.3"}));
    engine.destroy(owner);
    // Destruction takes effect at the end of a frame; after it, the request tied to the owner is
    // no longer answered.
    engine.step();
    tap(CENTER);
    EXPECT_EQ(calls, (std::vector<std::string>{"once@-1.3", "always", "owned@-1.3", "always", "later@-1.3"}));
    // Just the "always" request is left: "once" and "later" were used up, "owned" went with its
    // object, and one was withdrawn.
    EXPECT_EQ(manager->requestCount(), 1u);
}

TEST_F(ARGestureManagerTest, DownwardRequestsTakeTheLowestOrHighestOfStackedPlanes) {
    start(R"({"timeline": [{"time": 0, "session": "tracking", "camera_rotation": [90, 0, 0],
        "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]},
                   {"id": 2, "center": [0, -0.5, 0], "polygon": [[-1,-1],[-1,1],[1,1],[1,-1]]}]}]})");
    PoseInfo pose;
    // From height 0 both planes lie below, at -0.5 and -1.3. The lowest is plane 1, although the
    // ray meets plane 2 first.
    ASSERT_TRUE(manager->CoordToPose({0, 0, 0}, RequestType::LowestPlane, pose));
    EXPECT_EQ(pose.trackableId, (platform::TrackableId{1, 0}));
    ASSERT_TRUE(manager->CoordToPose({0, 0, 0}, RequestType::HighestPlane, pose));
    EXPECT_EQ(pose.trackableId, (platform::TrackableId{2, 0}));
    EXPECT_NEAR(pose.pose.position.y, -0.5f, 1e-4f);
    // Starts at -2, beneath both planes, so the downward search finds nothing.
    EXPECT_FALSE(manager->CoordToPose({0, -2, 0}, RequestType::LowestPlane, pose)) << "nothing below";

    manager->requestPoseForCoordinate({0, 0, 0}, record("low-once"), RequestType::LowestPlane, SubscriptionType::OneShot);
    manager->requestPoseForCoordinate({0, 0, 0}, record("high-always"), RequestType::HighestPlane,
                                      SubscriptionType::Persistent);
    manager->requestPoseForCoordinate({0, -2, 0}, record("below-once"), RequestType::LowestPlane,
                                      SubscriptionType::OneShot);
    // Three frames: the one-shot answers in the first and is gone, the persistent request answers
    // in all three, and the one starting below the planes never does.
    engine.step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"low-once@-1.3", "high-always@-0.5", "high-always@-0.5",
                                               "high-always@-0.5"}));
    // With no plane below, the one-shot waits.
    EXPECT_EQ(manager->requestCount(), 2u);
    EXPECT_TRUE(engine::Log::contains("requesting pose for coordinate (0.0, -2.0, 0.0)"));
}

TEST_F(ARGestureManagerTest, ScreenPointRequestsAnswerEveryFrameUntilDiscarded) {
    start();
    manager->RequestPoseForScreenPos(CENTER, record("centre"));
    // A second request for the same point is held beside the first instead of replacing it.
    manager->RequestPoseForScreenPos(CENTER, record("centre-too"));
    manager->RequestPoseForScreenPos({100, 100}, record("corner"));
    engine.step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"centre@-1.3", "centre-too@-1.3", "corner@-1.3", "centre@-1.3",
                                               "centre-too@-1.3", "corner@-1.3"}));
    // Drops both requests held for this point. The next call names a point nobody asked for and
    // changes nothing.
    manager->DiscardPoseForScreenPos(CENTER);
    manager->DiscardPoseForScreenPos({1, 1});
    calls.clear();
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"corner@-1.3"}));
    EXPECT_EQ(manager->requestCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("requesting pose for screen position (540.0, 960.0)"));
}

TEST_F(ARGestureManagerTest, AQuarterWidthTurnAndBack) {
    start();
    // The tag decides what a touch does to the object: "Rotatable" turns it, "Draggable" moves it.
    auto* listener = cube("Statue", "Rotatable");
    std::vector<bool> rotating;
    listener->OnRotating.addListener([&](bool on) { rotating.push_back(on); });
    touch(TouchPhase::Began, CENTER);
    ASSERT_EQ(manager->m_TrackingTouchInfo.size(), 1u);
    touch(TouchPhase::Moved, CENTER - glm::vec2(135, 0));
    // The centre is at x = 540, so the screen is 1080 wide and 270 is a quarter of it. A quarter
    // width to the left turns the object by +90 degrees, from facing +Z to facing +X.
    touch(TouchPhase::Moved, CENTER - glm::vec2(270, 0));
    EXPECT_NEAR(glm::dot(listener->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f) << "+90 degrees";
    // Back at the starting point the turn is undone completely, so the angle follows the finger's
    // total offset and no error builds up.
    touch(TouchPhase::Moved, CENTER);
    EXPECT_NEAR(glm::dot(listener->transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    touch(TouchPhase::Ended, CENTER);
    lift();
    EXPECT_TRUE(manager->m_TrackingTouchInfo.empty());
    // One start and one end for the whole touch, however many moves lie between.
    EXPECT_EQ(rotating, (std::vector<bool>{true, false}));
    EXPECT_TRUE(engine::Log::contains("found rotatable Statue"));
}

TEST_F(ARGestureManagerTest, DraggingMovesTheObjectOverThePlanesAfterTheTapTime) {
    start();
    auto* listener = cube("Chair", "Draggable");
    listener->m_LockByTap = true;
    auto* other = cube("Other", "Rotatable", 0.2f);
    touch(TouchPhase::Began, CENTER);
    touch(TouchPhase::Moved, CENTER + glm::vec2(100, 0));
    // Early movement is held back because the touch may still turn out to be a tap, which would
    // lock the object instead of moving it.
    EXPECT_EQ(listener->transform().position(), glm::vec3(0, -1, 0)) << "still within the tap time";
    // The finger rests at the same offset while frames pass. Once the tap time is over, the object
    // goes to the finger without needing a new movement.
    for (int i = 0; i < 5; ++i) touch(TouchPhase::Moved, CENTER + glm::vec2(100, 0));
    EXPECT_GT(listener->transform().position().x, 0.05f);
    // The cube started at height -1 and now sits on the floor plane, so the drag takes its height
    // from the plane that was hit.
    EXPECT_NEAR(listener->transform().position().y, -1.3f, 1e-4f);
    // Passing over another object changes nothing: the drag stays with the first one.
    touch(TouchPhase::Moved, CENTER + glm::vec2(250, 0));
    EXPECT_EQ(other->transform().position(), glm::vec3(0.2f, -1, 0));
    touch(TouchPhase::Ended, CENTER + glm::vec2(250, 0));
    EXPECT_FALSE(listener->IsDragLocked()) << "a long touch does not lock";
}

TEST_F(ARGestureManagerTest, AShortTouchLocksAndALongPressUnlocksWithoutMoving) {
    start();
    auto* listener = cube("Chair", "Draggable");
    listener->m_LockByTap = true;
    listener->m_UnlockByLongPress = true;
    std::vector<std::string> events;
    listener->OnDragLockChanged.addListener([&](bool editable) { events.push_back(editable ? "drag+" : "drag-"); });
    listener->OnRotateLockChanged.addListener([&](bool editable) { events.push_back(editable ? "turn+" : "turn-"); });
    listener->OnDragging.addListener([&](bool on) { events.push_back(on ? "dragging" : "done"); });

    tap(CENTER);
    EXPECT_TRUE(listener->IsDragLocked());
    EXPECT_TRUE(listener->IsRotateLocked());
    // The lock is applied before the drag is reported as done, so code that reacts to the end
    // already sees the final lock state.
    EXPECT_EQ(events, (std::vector<std::string>{"dragging", "drag-", "turn-", "done"}));

    events.clear();
    touch(TouchPhase::Began, CENTER);
    // Held long enough to count as a long press, and 200 to the side, so a drag wrongly started
    // after the unlocking would show in the position.
    for (int i = 0; i < 25; ++i) touch(TouchPhase::Moved, CENTER + glm::vec2(200, 0));
    EXPECT_FALSE(listener->IsDragLocked());
    EXPECT_FALSE(listener->IsRotateLocked());
    EXPECT_EQ(listener->transform().position(), glm::vec3(0, -1, 0)) << "the unlocking touch does nothing more";
    touch(TouchPhase::Ended, CENTER + glm::vec2(200, 0));
    EXPECT_EQ(listener->transform().position(), glm::vec3(0, -1, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"dragging", "drag+", "turn+", "done"}));
}

TEST_F(ARGestureManagerTest, AFingerThatGoesDownAgainEndsItsOldFollowFirst) {
    start();
    auto* chair = cube("Chair", "Draggable");
    chair->m_LockByTap = true;
    std::vector<bool> dragging;
    chair->OnDragging.addListener([&](bool on) { dragging.push_back(on); });
    // Taken away by the system: the follow is never seen ending.
    touch(TouchPhase::Began, CENTER);
    // A cancelled touch leaves its follow open. It is closed when the same finger next goes down,
    // which the single true and false pair below confirms.
    touch(TouchPhase::Canceled, CENTER);
    lift();
    engine.step(10);
    // The same finger, later, on the empty floor: a tap, not a drag of the chair.
    manager->RequestPoseForTap(recordTap(), SubscriptionType::Persistent);
    touch(TouchPhase::Began, CENTER + glm::vec2(400, 600));
    // Longer than a tap on an object may last, yet the tap request is still answered, and just
    // once for the whole touch.
    for (int i = 0; i < 8; ++i) touch(TouchPhase::Moved, CENTER + glm::vec2(400, 600));
    touch(TouchPhase::Ended, CENTER + glm::vec2(400, 600));
    EXPECT_EQ(chair->transform().position(), glm::vec3(0, -1, 0));
    EXPECT_FALSE(chair->IsDragLocked()) << "an old follow ended by a new touch takes no tap lock";
    EXPECT_EQ(dragging, (std::vector<bool>{true, false}));
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_TRUE(manager->m_TrackingTouchInfo.empty());
}

TEST_F(ARGestureManagerTest, ATouchWhoseObjectIsDestroyedIsCancelledAndEndsQuietly) {
    start();
    auto* chair = cube("Chair", "Draggable");
    touch(TouchPhase::Began, CENTER);
    // The object still exists during the next frame, so the following moves cover both the frame
    // in which it goes and the first one without it.
    engine.destroy(chair->gameObject());
    touch(TouchPhase::Moved, CENTER + glm::vec2(50, 0));  // gone at the end of this frame
    touch(TouchPhase::Moved, CENTER + glm::vec2(50, 0));
    // The entry stays, marked as cancelled, until the finger lifts, so the rest of this touch is
    // neither applied to the lost object nor taken for a new one.
    ASSERT_EQ(manager->m_TrackingTouchInfo.size(), 1u);
    EXPECT_TRUE(manager->m_TrackingTouchInfo.begin()->second->IsCanceled());
    touch(TouchPhase::Ended, CENTER);
    EXPECT_TRUE(manager->m_TrackingTouchInfo.empty());
}

TEST_F(ARGestureManagerTest, ATaggedColliderWithoutAListenerDoesNothing) {
    start();
    engine::GameObject* box = engine::Primitives::create(engine, engine::PrimitiveType::Cube, nullptr, "Box");
    box->transform().setPosition({0, -1, 0});
    box->setTag("Draggable");
    manager->RequestPoseForTap(recordTap(), SubscriptionType::Persistent);
    tap(CENTER);
    // The box still blocks the way to the floor: the touch is not passed on as a tap, even though
    // nothing follows it.
    EXPECT_TRUE(taps.empty());
    EXPECT_TRUE(manager->m_TrackingTouchInfo.empty());
}

TEST_F(ARGestureManagerTest, InTheEditorTheMouseTapsOncePerFrameHowEverOftenThePassIsAsked) {
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    start();
    manager->RequestPoseForTap(recordTap(), SubscriptionType::Persistent);
    input().setMousePosition(CENTER);
    input().pressMouse();
    // The press is handled within this frame; asking for the pass again must not answer it a
    // second time.
    engine.step();
    // The editor's per-frame update asking for the pass again answers nothing twice.
    manager->ProcessFrame();
    EXPECT_EQ(taps.size(), 1u);
    input().releaseMouse();
    engine.step();
    engine.step();
    // The button was released and two more frames ran, so neither the release nor an idle mouse
    // counts as a tap.
    EXPECT_EQ(taps.size(), 1u);

    // A disabled manager keeps its requests but answers nothing.
    manager->setEnabled(false);
    // A fresh press, because the first was released. Without one, the unchanged count would say
    // nothing about the disabled manager.
    input().pressMouse();
    engine.step();
    EXPECT_TRUE(taps.size() == 1u && manager->requestCount() == 1u);
}

}  // namespace
