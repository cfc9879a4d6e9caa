/*
 * Checks how the lifecycle state moves between Scanning, Tracking and PlanesFound as the session
 * and its planes change, and who is told about it. Timelines drive the session in frames of a
 * quarter of a second, the first at time 0, so an entry at 1.5 takes effect in frame 7. Two
 * records are compared: calls holds the subscribers' callbacks with the state they saw, and
 * events, from the fixture, holds the names of the raised events. Settings such as the platform or
 * the config are made before build, subscriptions after it.
 */
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/MeshRenderer.h"
#include "placeablestoolkit/lifecycle/ARKitCoachingOverlay.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "placeablestoolkit/lifecycle/LifecycleUIResponder.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/ar/AROcclusionManager.h"
#include "platform/ar/ARPointCloudManager.h"
#include "platform/ar/ARSession.h"
#include "platform/ar/ARFramework.h"
#include "tests/placeablestoolkit/ARSceneFixture.h"
#include "utilities/GameEventListener.h"

using namespace RerivavOveda::PlaceablesToolkit;
using platform::ARFramework;

namespace {

using S = ARLifecycleState;

class ARLifecycleManagerTest : public ARSceneFixture {
protected:
    std::vector<std::string> calls;
    // The state is read when the callback runs, not when it is made. A wrong suffix would mean
    // that subscribers are called before the manager has stored its new state.
    auto recorder(const std::string& who) {
        return [this, who] { calls.push_back(who + "@" + std::string(toString(ar.lifecycle->State()))); };
    }
};

// Tracking at 0, a tracked plane at 0.5, the plane limited at 1, tracked again at 1.5, the
// session lost at 2.
constexpr const char* UP_AND_DOWN = R"({"timeline": [
    {"time": 0, "session": "tracking"},
    {"time": 0.5, "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-1,-1],[-1,1],[1,1]]}]},
    {"time": 1, "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-1,-1],[-1,1],[1,1]], "tracking": "Limited"}]},
    {"time": 1.5, "planes": [{"id": 1, "center": [0, -1.5, 0], "polygon": [[-1,-1],[-1,1],[1,1]]}]},
    {"time": 2, "session": "not_tracking", "reason": "ExcessiveMotion"}]})";

TEST_F(ARLifecycleManagerTest, SubscribersAreCalledByTheirStateAndType) {
    play(UP_AND_DOWN);
    build();
    struct Row {
        const char* who;
        S state;
        SubscriptionType type;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows{
        // A reached state answers at once and keeps nothing, persistent too.
        {"scanning-persistent", S::Scanning, SubscriptionType::Persistent, {"scanning-persistent@Scanning"}},
        {"tracking-once", S::Tracking, SubscriptionType::OneShot, {"tracking-once@Tracking"}},
        // Every change into Tracking or above, PlanesFound down to Tracking included.
        {"tracking-always", S::Tracking, SubscriptionType::Persistent,
         {"tracking-always@Tracking", "tracking-always@PlanesFound", "tracking-always@Tracking",
          "tracking-always@PlanesFound"}},
        {"planes-once", S::PlanesFound, SubscriptionType::OneShot, {"planes-once@PlanesFound"}},
        {"planes-once-too", S::PlanesFound, SubscriptionType::OneShot, {"planes-once-too@PlanesFound"}},
        {"planes-always", S::PlanesFound, SubscriptionType::Persistent,
         {"planes-always@PlanesFound", "planes-always@PlanesFound"}},
    };
    for (const Row& row : rows) ar.lifecycle->AwaitLifecycleState(row.state, recorder(row.who), row.type);
    // Scanning is the state right after build, so this subscriber is answered inside
    // AwaitLifecycleState, before any frame has run.
    EXPECT_EQ(calls, std::vector<std::string>{"scanning-persistent@Scanning"});
    // Six rows less the one answered at once.
    EXPECT_EQ(ar.lifecycle->subscriberCount(), 5u);

    // Twelve frames reach 2.75 s and so cover the whole timeline: Tracking in frame 1, PlanesFound
    // in 3, Tracking in 5, PlanesFound in 7 and Scanning from 9 on. The last change goes below
    // what the remaining subscribers wait for, so it calls nobody.
    engine.step(12);
    EXPECT_EQ(ar.lifecycle->State(), S::Scanning);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.who);
        std::vector<std::string> own;
        for (const auto& call : calls) {
            // True only if the call starts with the prefix. The "@" belongs to it because
            // "planes-once" is also the beginning of "planes-once-too", whose calls would
            // otherwise be counted here.
            if (call.rfind(std::string(row.who) + "@", 0) == 0) own.push_back(call);
        }
        EXPECT_EQ(own, row.calls);
    }
    // The two one-shots of one state are called in subscription order and go together.
    auto first = std::find(calls.begin(), calls.end(), "planes-once@PlanesFound");
    EXPECT_EQ(*(first + 1), "planes-once-too@PlanesFound");
    // The three one-shots are gone and the two persistent ones for Tracking and PlanesFound stay.
    EXPECT_EQ(ar.lifecycle->subscriberCount(), 2u);
}

TEST_F(ARLifecycleManagerTest, ACallbackMaySubscribeAgainAndADestroyedOwnerIsNeverCalled) {
    play(UP_AND_DOWN);
    build();
    // The callback subscribes while the manager is in the middle of notifying, so the list of
    // subscribers changes during that pass. The new subscriptions must neither be lost nor upset
    // the calls still to come.
    ar.lifecycle->AwaitLifecycleState(
        S::Tracking,
        [this] {
            calls.push_back("first");
            // Reached already: called at once. Not reached yet: kept for later.
            ar.lifecycle->AwaitLifecycleState(S::Tracking, recorder("again"), SubscriptionType::OneShot);
            ar.lifecycle->AwaitLifecycleState(S::PlanesFound, recorder("later"), SubscriptionType::OneShot);
        },
        SubscriptionType::OneShot);
    engine::GameObject* owner = engine.createGameObject("Owner");
    ar.lifecycle->AwaitLifecycleState(S::PlanesFound, recorder("owned"), SubscriptionType::Persistent, owner);
    // Frame 1 brings Tracking. "again" is recorded right behind "first" because it is answered
    // inside the first callback.
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "again@Tracking"}));
    engine.destroy(owner);
    // Frames 2 to 4; the plane arrives in frame 3, after the owner was destroyed.
    engine.step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "again@Tracking", "later@PlanesFound"}));
    // "later" was a one-shot and has been called; "owned" was persistent but went with its owner,
    // without a single call.
    EXPECT_EQ(ar.lifecycle->subscriberCount(), 0u);
}

TEST_F(ARLifecycleManagerTest, PlaneEventsEventsAndTheMockPlaneFollowEachNotification) {
    play(R"({"timeline": [
        {"time": 0, "session": "tracking", "point_clouds": [{"id": 4, "points": [[0, 0, 1]]}]},
        {"time": 0.5, "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-1,-1],[-1,1],[1,1]]},
                                 {"id": 2, "center": [0, -0.4, 0], "polygon": [[-1,-1],[-1,1],[1,1]], "tracking": "Limited"}]},
        {"time": 1, "planes": [{"id": 1, "center": [0, -1.6, 0], "polygon": [[-1,-1],[-1,1],[1,1]], "tracking": "Limited"}]},
        {"time": 1.5, "remove_planes": [1]},
        {"time": 2, "reason": "InsufficientLight", "session": "not_tracking"}]})");
    build();
    std::vector<platform::NotTrackingReason> reasons;
    ar.lifecycle->OnNotTackingReasonChanged.addListener([&](platform::NotTrackingReason r) { reasons.push_back(r); });

    engine.step();
    EXPECT_EQ(events, (std::vector<std::string>{"tracking-found"}));
    ASSERT_EQ(ar.pointClouds->trackables().size(), 1u);
    // Frame 3, time 0.5. Plane 1 is tracked at -1.3 and plane 2 limited at -0.4, so one tracked
    // plane is enough for PlanesFound.
    engine.step(2);
    // Found: the point cloud goes and the mock plane lies at the lowest plane, limited ones too.
    EXPECT_EQ(ar.lifecycle->State(), S::PlanesFound);
    EXPECT_FALSE(ar.pointClouds->enabled());
    EXPECT_FALSE(ar.pointClouds->trackables()[0]->gameObject()->activeSelf());
    engine::GameObject* mock = ar.infiniteMock->instance.get();
    ASSERT_TRUE(mock);
    EXPECT_EQ(mock->name(), "AndroidMockPlane");
    EXPECT_EQ(mock->tag(), "DebugPlane");
    EXPECT_FLOAT_EQ(mock->transform().position().y, -1.3f);
    EXPECT_EQ(mock->transform().localScale(), glm::vec3(1000.0f));
    // The mesh shows its face along its own negative z. A dot product of 1 with world up means
    // that this side points straight up and the plane is visible from above.
    EXPECT_NEAR(glm::dot(mock->transform().rotation() * glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);
    EXPECT_EQ(mock->getComponent<engine::MeshRenderer>()->sharedMaterial(), ar.infiniteMock->m_TransMat);

    // Only limited planes: planes lost, Tracking, the same mock plane moved.
    events.clear();
    // Frame 5, time 1. Plane 1 turns limited and drops to -1.6, which is still the lowest height,
    // so the existing object is moved there instead of a second one being made.
    engine.step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"planes-lost", "tracking-found"}));
    EXPECT_EQ(ar.lifecycle->State(), S::Tracking);
    EXPECT_EQ(ar.infiniteMock->instance.get(), mock);
    EXPECT_FLOAT_EQ(mock->transform().position().y, -1.6f);
    EXPECT_EQ(engine.findGameObjectsWithTag("DebugPlane").size(), 1u);

    // Only a removal: planes lost again, the mock plane stays.
    events.clear();
    // Frame 7, time 1.5. Plane 2 is still there at -0.4, but a notification that only removes
    // planes does not move the mock plane, so it keeps the -1.6 of the plane that is gone.
    engine.step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"planes-lost"}));
    EXPECT_FLOAT_EQ(mock->transform().position().y, -1.6f);

    // Frame 9, time 2. The session stops tracking and gives its reason; the listener has heard one
    // change over the whole run.
    engine.step(2);
    EXPECT_EQ(ar.lifecycle->State(), S::Scanning);
    EXPECT_EQ(reasons, std::vector<platform::NotTrackingReason>{platform::NotTrackingReason::InsufficientLight});
    EXPECT_TRUE(engine::Log::contains("[LifecycleManager] Not tracking reason changed to InsufficientLight"));
    EXPECT_TRUE(engine::Log::contains("[LifecycleManager] AR session state changed to SessionInitializing"));
}

TEST_F(ARLifecycleManagerTest, DisablingEndsInTrackingWhileTheSessionTracks) {
    play(UP_AND_DOWN);
    build();
    engine.step(3);
    ASSERT_EQ(ar.lifecycle->State(), S::PlanesFound);
    events.clear();
    // The events are raised inside setEnabled, without a frame in between. Their order matters:
    // both losses come first, then tracking is reported found again, so a listener that follows
    // the events ends in the same state as the manager.
    ar.lifecycle->setEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"tracking-lost", "planes-lost", "tracking-found"}));
    EXPECT_EQ(ar.lifecycle->State(), S::Tracking);
    // The stored session state is reset although the lifecycle state stays at Tracking, so the two
    // must not be derived from each other while the manager is disabled.
    EXPECT_EQ(ar.lifecycle->SessionState(), platform::ARSessionState::None);

    // Enabled again with a plane present: PlanesFound at once.
    events.clear();
    ar.lifecycle->setEnabled(true);
    EXPECT_EQ(ar.lifecycle->State(), S::PlanesFound);
    // No "tracking-found" comes before it, because the manager was already in Tracking.
    EXPECT_EQ(events, (std::vector<std::string>{"planes-found"}));
}

TEST_F(ARLifecycleManagerTest, TheEditorMockTracksAfterTwoSecondsAndFindsPlanesAfterFour) {
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    build();
    ar.session->setEnabled(false);  // nothing but the mock
    std::vector<std::pair<double, S>> seen;
    for (S s : {S::Tracking, S::PlanesFound}) {
        // The state is captured by value since the loop variable is gone when the callback runs;
        // the list is captured by reference and lives to the end of the test.
        ar.lifecycle->AwaitLifecycleState(
            s, [&, s] { seen.emplace_back(engine.time().time, s); }, SubscriptionType::OneShot);
    }
    engine.step(20);
    // Twenty frames make 5 s, enough for both steps of the mock. The times can be compared exactly
    // because multiples of 0.25 have no rounding error in a double.
    EXPECT_EQ(seen, (std::vector<std::pair<double, S>>{{2.0, S::Tracking}, {4.0, S::PlanesFound}}));
    ASSERT_TRUE(ar.infiniteMock->instance);
    EXPECT_FLOAT_EQ(ar.infiniteMock->instance->transform().position().y, -1.0f);
    // In the editor the mock plane uses the debug material, on the device the other one.
    EXPECT_EQ(ar.infiniteMock->instance->getComponent<engine::MeshRenderer>()->sharedMaterial(),
              ar.infiniteMock->m_Debugmat);
    EXPECT_EQ(ar.lifecycle->SessionState(), platform::ARSessionState::SessionTracking);
    for (const char* line : {"mocking session tracking", "mocking planes found", "[InfiniteMock] mocking infinite plane"}) {
        EXPECT_TRUE(engine::Log::contains(line)) << line;
    }
}

TEST_F(ARLifecycleManagerTest, CoachingFailsAFrameAfterEnablingAndOcclusionIsSwitchedOn) {
    // Both switches are set before build, when the scene is put together from the config.
    config->m_UseARKitCoachingOverlay = true;
    config->m_UseOcclusion = true;
    build();
    EXPECT_TRUE(ar.occlusion->enabled());
    // The failure is not raised during build but in the first frame after it, so listeners added
    // right after build still hear it.
    EXPECT_TRUE(events.empty());
    engine.step();
    EXPECT_EQ(events, std::vector<std::string>{"coaching-failed"});
    EXPECT_TRUE(engine::Log::contains("[LifecycleManager] coaching failed due to platform restrictions"));

    // The overlay itself only says that this device has none.
    auto* overlay = engine.createGameObject("Coaching")->addComponent<ARKitCoachingOverlay>();
    EXPECT_FALSE(overlay->supported());
    EXPECT_FALSE(overlay->ActivateCoaching(true));
    EXPECT_TRUE(engine::Log::contains("coaching overlay view is not supported by this device", engine::LogLevel::Warning));
}

TEST_F(ARLifecycleManagerTest, TheUIResponderHearsTrackingAndPlanesOnce) {
    play(UP_AND_DOWN);
    build();
    // Created after build but before the first frame, so its listeners are in place when tracking
    // begins.
    auto* responder = engine.createGameObject("Responder")->addComponent<LifecycleUIResponder>();
    int tracking = 0, planes = 0;
    responder->OnTrackingFound.addPersistentListener([&] { ++tracking; });
    responder->OnPlanesFound.addPersistentListener([&] { ++planes; });
    engine.step(12);
    // The timeline enters PlanesFound twice, at 0.5 and 1.5, and Tracking more than once, yet each
    // event is raised a single time: the responder does not repeat itself when planes are lost and
    // found again.
    EXPECT_EQ(tracking, 1);
    EXPECT_EQ(planes, 1);
}

}  // namespace
