/*
 * Checks how gesture listeners hold objects in the world and fit them to the view. The first
 * fixture feeds scripted AR sessions to a listener: a pose moves the object, and the listener then
 * decides whether to keep its anchor or make a new one, with the object parented to the anchor in
 * use. The same tests cover tracking-state reports and the drag and rotate locks. The second
 * fixture needs only a camera, a box collider and a scale variable, and works out camera distances
 * that lead to known scale factors. Frames advance only when a test steps the engine, so timing
 * thresholds are reached exactly.
 */
#include "placeablestoolkit/listeners/ARGestureListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/listeners/VuforiaGestureListener.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "placeablestoolkit/utils/CameraExtensions.h"
#include "tests/placeablestoolkit/GestureFixture.h"
#include "tests/support/TempDir.h"

using namespace RerivavOveda::PlaceablesToolkit;
using platform::TrackableId;

namespace {

// Builds listeners whose placeable allows anchoring or forbids it, and poses with or without a
// plane id.
class ARGestureListenerTest : public GestureFixture {
protected:
    // Plane 1 is 6 m square at height -1.3 and plane 2 is 2 m square, centred 5 m to the side at
    // height -0.5. The polygons are relative to their centres, so the two do not overlap.
    static constexpr const char* TWO_PLANES = R"({"timeline": [{"time": 0, "session": "tracking",
        "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]},
                   {"id": 2, "center": [5, -0.5, 0], "polygon": [[-1,-1],[-1,1],[1,1],[1,-1]]}]}]})";

    // Anchoring depends on the placeable settings, which a plain cube from the fixture does not
    // get here; the flag is written out so both cases can be made.
    ARGestureListener* placed(bool anchor = true) {
        auto* listener = cube("Bench", "Draggable");
        listener->PlaceableSettings = std::make_shared<Placeable>();
        listener->PlaceableSettings->m_Anchor = anchor;
        return listener;
    }
    // An invalid id selects the constructor without a trackable, which leads to a free anchor; a
    // valid id claims a hit inside that plane's polygon. The plane need not exist, as the last row
    // of the threshold table uses.
    static PoseInfo at(glm::vec3 p, TrackableId id = {}) {
        return id.isValid() ? PoseInfo(platform::Pose{p, {}}, platform::TrackableType::PlaneWithinPolygon, id)
                            : PoseInfo(platform::Pose{p, {}});
    }
    // Counts one frame per 50 ms, so 500 ms is 10 steps and 1000 ms is 20. Integer division drops
    // a remainder, so waits should be multiples of 50.
    void wait(std::chrono::milliseconds ms) { engine.step(static_cast<int>(ms.count() / 50)); }
};

TEST_F(ARGestureListenerTest, AnchorsFollowTheirThresholdsAndReplaceTheOldOnlyOnceMade) {
    start(TWO_PLANES);
    ARGestureListener* listener = placed();
    // One adjustment and the state expected after it. The rows build on each other: every row
    // starts with the anchor the previous one left, so reordering them changes the results.
    struct Row {
        const char* what;
        std::chrono::milliseconds after;
        PoseInfo pose;
        bool reanchored;
        AnchorStrategy strategy;
        TrackableId id;
        const char* log;
    };
    using namespace std::chrono_literals;
    const TrackableId planeA{1, 0}, planeB{2, 0}, none{};
    // Distances are measured from the current anchor, not from the last position. The anchor on
    // plane A is made at x = 2, so x = 2.4 is 0.4 m away and keeps it, while x = 2.6 is 0.6 m away
    // and replaces it. A free anchor must also wait out an interval: the same 2 m move is refused
    // after 500 ms and accepted after a further 1000 ms. A change of plane takes effect at once,
    // and an id without a plane falls back to a free anchor.
    const std::vector<Row> rows{
        {"first free anchor", 0ms, at({0, -1.3f, 0}), true, AnchorStrategy::Pose, none,
         "added anchor without trackable id"},
        {"2 m away before the interval is over", 500ms, at({2, -1.3f, 0}), false, AnchorStrategy::Pose, none, nullptr},
        {"2 m away after it", 1000ms, at({2, -1.3f, 0}), true, AnchorStrategy::Pose, none,
         "re-anchoring without trackable id to anchor closer to world position"},
        {"onto plane A", 0ms, at({2, -1.3f, 0}, planeA), true, AnchorStrategy::Plane, planeA,
         "anchoring Bench to 0000000000000001-0000000000000000 (was 0000000000000000-0000000000000000)"},
        {"0.4 m on plane A", 0ms, at({2.4f, -1.3f, 0}, planeA), false, AnchorStrategy::Plane, planeA, nullptr},
        {"0.6 m on plane A", 0ms, at({2.6f, -1.3f, 0}, planeA), true, AnchorStrategy::Plane, planeA,
         "re-anchoring to 0000000000000001-0000000000000000 to anchor closer to world position"},
        {"plane B", 0ms, at({5, -0.5f, 0}, planeB), true, AnchorStrategy::Plane, planeB,
         "anchoring Bench to 0000000000000002-0000000000000000 (was 0000000000000001-0000000000000000)"},
        {"an unknown plane", 0ms, at({5, -0.5f, 0}, TrackableId{99, 0}), true, AnchorStrategy::Pose, none,
         "failed to get plane"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        wait(row.after);
        // Without this, a message from an earlier row could satisfy the check of a later one.
        engine::Log::clearCaptured();
        // Null in the first row, where nothing has been anchored yet; the removal checks are
        // skipped for it.
        platform::ARAnchor* before = listener->GetAnchor();
        listener->OnPositionAdjust(row.pose);
        EXPECT_EQ(listener->transform().position(), row.pose.pose.position) << "moved in every case";
        // Fatal, because the anchor is dereferenced a few lines below.
        ASSERT_TRUE(listener->IsAnchored());
        EXPECT_EQ(listener->GetAnchor() != before, row.reanchored);
        EXPECT_EQ(listener->AnchorStrategy, row.strategy);
        EXPECT_EQ(listener->TrackableId, row.id);
        // The object hangs under the anchor, so it follows when the framework corrects the
        // anchor's pose.
        EXPECT_EQ(listener->transform().parent(), &listener->GetAnchor()->transform());
        if (row.log) {
            EXPECT_TRUE(engine::Log::contains(row.log)) << row.log;
        }
        if (row.reanchored && before) {
            EXPECT_TRUE(engine::Log::contains("removing anchor " + before->trackableId().toString()));
            // The object must have left the old anchor by now, because destroying a parent takes
            // its children along.
            EXPECT_TRUE(before->gameObject()->isPendingDestroy());
        }
        engine.step();  // the old anchor goes, the object stays with the new one
        EXPECT_FALSE(listener->gameObject()->isPendingDestroy());
    }
    // Six of the eight rows make an anchor and five of those are replaced, which leaves one. A
    // larger number would mean that replaced anchors stay behind.
    EXPECT_EQ(ar.anchors->trackables().size(), 1u);
}

TEST_F(ARGestureListenerTest, PoorTrackingReanchorsAndAFailedAnchorKeepsTheOld) {
    start(R"({"timeline": [{"time": 0, "session": "tracking", "anchor_tracking": "Limited",
        "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]}]}]})");
    ARGestureListener* listener = placed();
    const TrackableId plane{1, 0};
    listener->OnPositionAdjust(at({0, -1.3f, 0}, plane));
    platform::ARAnchor* first = listener->GetAnchor();
    ASSERT_TRUE(first);
    engine.step();
    // Only 0.1 m from the first anchor, less than the 0.4 m that keeps an anchor under good
    // tracking, so distance cannot be the reason for the new one.
    listener->OnPositionAdjust(at({0.1f, -1.3f, 0}, plane));
    EXPECT_NE(listener->GetAnchor(), first) << "limited tracking: re-anchored even close by";
    EXPECT_TRUE(engine::Log::contains("to improve tracking state"));

    engine.step();
    platform::ARAnchor* kept = listener->GetAnchor();
    ar.anchors->setEnabled(false);  // the framework makes no anchors now
    // Two metres away would normally call for a new anchor. As none can be made, the old one must
    // stay the parent, and the object still moves, now with an offset from that anchor.
    listener->OnPositionAdjust(at({2, -1.3f, 0}, plane));
    EXPECT_EQ(listener->GetAnchor(), kept);
    EXPECT_EQ(listener->transform().parent(), &kept->transform());
    EXPECT_EQ(listener->transform().position(), glm::vec3(2, -1.3f, 0));
}

TEST_F(ARGestureListenerTest, NoAnchorsInTheEditorWhilePausedOrWhenThePlaceableSaysNo) {
    start(TWO_PLANES);
    ARGestureListener* paused = placed();
    paused->m_AnchorPaused = true;
    ARGestureListener* unanchored = placed(false);
    ARGestureListener* unset = cube("Loose", "Draggable");
    // Three separate reasons for not anchoring: paused, forbidden by the placeable, and no
    // placeable set at all. The position is adjusted in each case, since moving does not depend on
    // anchoring.
    for (ARGestureListener* l : {paused, unanchored, unset}) {
        l->OnPositionAdjust(at({0, -1.3f, 0}, {1, 0}));
        EXPECT_FALSE(l->IsAnchored());
        EXPECT_EQ(l->transform().position(), glm::vec3(0, -1.3f, 0));
    }
    // Switched only after the loop, so the editor cannot be what kept the first three unanchored.
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    ARGestureListener* editor = placed();
    editor->OnPositionAdjust(at({0, -1.3f, 0}, {1, 0}));
    EXPECT_FALSE(editor->IsAnchored());
}

TEST_F(ARGestureListenerTest, TheAnchorsTrackingStateIsReportedWhenItChanges) {
    start(R"({"timeline": [{"time": 0, "session": "tracking"}, {"time": 0.5, "anchor_tracking": "Limited"}]})");
    ARGestureListener* listener = placed();
    std::vector<platform::TrackingState> states;
    // Added before the first anchor exists, so the initial Tracking state is recorded as well as
    // the later change.
    listener->OnTrackingStateChanged.addListener([&](platform::TrackingState s) { states.push_back(s); });
    listener->OnPositionAdjust(at({0, -1.3f, 0}));
    // Twenty frames of 50 ms make one second, well past the change scripted at 0.5. Two entries
    // for all those frames show that an unchanged state is not reported again.
    engine.step(20);
    EXPECT_EQ(states, (std::vector<platform::TrackingState>{platform::TrackingState::Tracking,
                                                            platform::TrackingState::Limited}));
    EXPECT_EQ(listener->LastKnownTrackingState(), platform::TrackingState::Limited);
    EXPECT_TRUE(engine::Log::contains("Bench tracking state changed to Limited"));
}

TEST_F(ARGestureListenerTest, LocksTellTheirEventsTheEditableValue) {
    start(TWO_PLANES);
    ARGestureListener* listener = placed();
    std::vector<std::string> told;
    // The events carry "editable", the inverse of "locked": SetDragLocked(true) tells false and is
    // recorded as "drag 0".
    listener->OnDragLockChanged.addListener([&](bool e) { told.push_back(std::string("drag ") + (e ? "1" : "0")); });
    listener->OnRotateLockChanged.addListener([&](bool e) { told.push_back(std::string("turn ") + (e ? "1" : "0")); });
    listener->SetDragLocked(true);
    listener->SetRotateLocked(false);
    EXPECT_EQ(told, (std::vector<std::string>{"drag 0", "turn 1"}));
    told.clear();
    listener->OnToggleEdit();  // drag unlocked, rotation locked
    EXPECT_FALSE(listener->IsDragLocked());
    EXPECT_TRUE(listener->IsRotateLocked());
    EXPECT_EQ(told, (std::vector<std::string>{"drag 1", "turn 0"}));
    told.clear();
    // Both switched on first, so the check below shows that Freeze turns them off. A frozen object
    // can then not be unlocked by a long press.
    listener->m_LockByTap = listener->m_UnlockByLongPress = true;
    listener->Freeze();
    EXPECT_TRUE(listener->IsDragLocked() && listener->IsRotateLocked());
    EXPECT_FALSE(listener->AllowLockByTap() || listener->AllowUnlockByLongPress());
    // Freeze is silent although the drag lock did change, so code that follows the lock events
    // does not hear about it.
    EXPECT_TRUE(told.empty());
}

// A camera and a listener without the AR scene.
class ViewFitTest : public testing::Test {
protected:
    ViewFitTest() : engine(device.path()) {
        camera = engine.createGameObject("Camera")->addComponent<engine::Camera>();
        // The listener is not handed a camera here; the tag marks this one as the main camera.
        camera->gameObject()->setTag(engine::Camera::MAIN_CAMERA_TAG);
        object = engine.createGameObject("Lamp");
        listener = object->addComponent<VuforiaGestureListener>();
        listener->positionTransform = object;
        listener->rotationTransform = object;
        box = engine.createGameObject("Box", &object->transform())->addComponent<engine::BoxCollider>();
        // A size of 2 with a local scale of 0.5 gives a height of 1, which keeps the fit
        // arithmetic simple while both factors still take part.
        box->setSize({1, 2, 1});
        box->transform().setLocalScale({1, 0.5f, 1});
        listener->m_ScalingCollider = box;
        adjust = object->addComponent<ScaleAdjust>();
        adjust->SetVariable(std::make_shared<ScaleAdjust::FloatVariable>());
        adjust->m_Variable->Value = 1.0f;
    }
    // The box at a distance where the fit, before clamping, is exactly `corrected`.
    void placeForFit(float corrected) {
        // corrected = (2 d tan 30 / 3) / (2 x 0.5) x 1 x 20
        const float d = corrected * 3.0f / (20.0f * 2.0f * std::tan(glm::radians(30.0f)));
        // The box sits at the origin, so the camera's offset is the distance. For a fit of 10, d
        // is 30 / (40 x 0.577), about 1.3: the view is then 1.5 high, a third of that is 0.5, and
        // times 20 gives 10.
        camera->transform().setPosition({0, 0, -d});
    }
    float fit(float min = AbstractGestureListener::NO_BOUND, float max = AbstractGestureListener::NO_BOUND) {
        // The current value is a factor in the fit, so it goes back to 1 each time; otherwise one
        // call's result would feed the next.
        adjust->m_Variable->Value = 1.0f;
        listener->ScaleInstanceToFrustum(min, max);
        return adjust->m_Variable->Value;
    }

    // Declared before the engine so that it is constructed first, as the engine takes its path,
    // and is removed only after the engine has gone.
    testsupport::TempDir device{"quon-view-fit"};
    engine::Engine engine;
    engine::Camera* camera;
    engine::GameObject* object;
    VuforiaGestureListener* listener;
    engine::BoxCollider* box;
    ScaleAdjust* adjust;
};

TEST_F(ViewFitTest, TheFitIsClampedByTheBoundsGivenElseThePlaceablesElseOne) {
    const glm::vec2 frustum = CameraExtensions::FrustumAtDistance(*camera, 3.0f);
    EXPECT_NEAR(frustum.y, 6.0f * std::tan(glm::radians(30.0f)), 1e-5f);
    EXPECT_NEAR(frustum.x, frustum.y * camera->aspect(), 1e-5f);

    // A raw fit of 10 lies above all the upper bounds used below, so each result shows which bound
    // was applied.
    placeForFit(10.0f);
    EXPECT_FLOAT_EQ(fit(), 1.0f) << "no bounds and no placeable";
    listener->PlaceableSettings = std::make_shared<Placeable>();
    listener->PlaceableSettings->m_MinScale = 0.1f;
    listener->PlaceableSettings->m_MaxScale = 5.0f;
    EXPECT_FLOAT_EQ(fit(), 5.0f);
    EXPECT_FLOAT_EQ(fit(2, 3), 3.0f) << "explicit bounds win over the placeable's";
    // The placeable's maximum of 5 is still set, yet it does not fill in for the missing upper
    // bound: giving either bound sets both of the placeable's aside.
    EXPECT_NEAR(fit(2), 10.0f, 1e-3f) << "a lower bound alone leaves the top open";
    EXPECT_FLOAT_EQ(fit(AbstractGestureListener::NO_BOUND, 4), 4.0f);
    EXPECT_TRUE(engine::Log::contains("Frustum size determined at "));
    EXPECT_TRUE(engine::Log::contains("Scale multiplied by 20 and corrected to "));
    EXPECT_TRUE(engine::Log::contains("scaling Lamp to 4 to fit frustum at distance "));

    placeForFit(2.5f);
    // Inside the bounds, so the computed value passes through instead of one of the limits.
    EXPECT_NEAR(fit(2, 3), 2.5f, 1e-3f);
}

TEST_F(ViewFitTest, NoFiniteFitLeavesTheVariableAsItIs) {
    placeForFit(10.0f);
    // A height of 0 would mean dividing by zero. The result stays at 1, outside the bounds 2 and
    // 3, so an infinite fit has not simply been clamped to 3.
    box->setSize({1, 0, 1});
    EXPECT_FLOAT_EQ(fit(2, 3), 1.0f);
    box->setSize({1, 2, 1});
    box->transform().setLocalScale({1, 0, 1});
    // Calls the listener directly with 1.5, because the helper resets the variable to 1 and would
    // hide a write of that value.
    adjust->m_Variable->Value = 1.5f;
    listener->ScaleInstanceToFrustum(2, 3);
    EXPECT_FLOAT_EQ(adjust->m_Variable->Value, 1.5f);
    box->transform().setLocalScale({1, 0.5f, 1});
    camera->transform().setPosition(box->transform().position());
    EXPECT_FLOAT_EQ(fit(2, 3), 1.0f) << "the camera at the box";
    EXPECT_TRUE(engine::Log::contains("not scaling Lamp to fit frustum", engine::LogLevel::Warning));

    // Without a scaling box or a variable: nothing.
    listener->m_ScalingCollider = nullptr;
    // Back to a distance with a valid fit, so the missing collider is the one reason left for
    // doing nothing.
    placeForFit(10.0f);
    EXPECT_FLOAT_EQ(fit(2, 3), 1.0f);
}

TEST_F(ViewFitTest, TurningToTheCameraChangesOnlyTheYaw) {
    object->transform().setPosition({0, 1, 0});
    object->transform().setEulerAngles({0, 45, 0});
    // The camera is 5 to the side and 2 higher. Dropping the height leaves (5, 0, 0), so the
    // object must end up facing along +X without tilting up; the starting yaw of 45 makes sure it
    // really has to turn.
    camera->transform().setPosition({5, 3, 0});
    listener->RotateInstanceToCamera();
    EXPECT_NEAR(glm::dot(object->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
    // Straight above there is no direction: the rotation stays valid and unchanged.
    const glm::quat before = object->transform().rotation();
    // The horizontal offset is now zero, and normalising it would give NaN. NaN compares unequal
    // to itself, so the equality below would catch that too.
    camera->transform().setPosition({0, 4, 0});
    listener->RotateInstanceToCamera();
    EXPECT_EQ(object->transform().rotation(), before);
}

}  // namespace
