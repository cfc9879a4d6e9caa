/*
 * Tests PlacementHelper, which places a list of configured assets inside a content scene, and
 * ScaleSliderController, which lends one slider to whichever placed object is unlocked. Both work
 * with the live manager of the AR scene, so that scene is started before a helper or controller is
 * made. Placements run as routines that advance with the engine's steps and, for TapOnPlane, wait
 * for a touch. The placed instances carry a gesture listener and a scale component, through which
 * the slider tests lock, unlock and read them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/ui/Slider.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/placement/PlacementHelper.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "placeablestoolkit/scaling/ScaleSliderController.h"
#include "tests/placeablestoolkit/GestureFixture.h"
#include "utilities/GameEventListener.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

// The floor of GestureFixture with a poster lying on it from the start.
constexpr const char* POSTER_ON_FLOOR = R"({"library": ["poster"], "timeline": [{"time": 0, "session": "tracking",
    "camera_position": [0, 0, 0], "camera_rotation": [90, 0, 0],
    "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]}],
    "images": [{"name": "poster", "position": [0.5, -1.3, 0], "rotation": [90, 0, 0]}]}]})";

class PlacementTest : public GestureFixture {
protected:
    // An authored object 1 x 2 x 0.5 in size, made in code.
    static std::shared_ptr<engine::ObjectTemplate> made(const std::string& name) {
        engine::NodeTemplate root;
        root.name = name;
        // Uneven on purpose, so that scaling relative to the authored size can be told from
        // setting one size: a factor of 2 must give (2, 4, 1).
        root.scale = {1.0f, 2.0f, 0.5f};
        return std::make_shared<engine::ObjectTemplate>(name, root, "code", std::weak_ptr<engine::ObjectTemplate::Instances>{});
    }

    static std::shared_ptr<Placeable> placeable(const std::string& name, PlacementStrategy strategy,
                                                glm::vec3 at = glm::vec3(0.0f)) {
        // The offset counts for the RelativeTransform placeables. The tap and image tests leave it
        // at zero, as their position comes from the floor or the poster.
        auto p = std::make_shared<Placeable>();
        p->m_PlacementStrategy = strategy;
        p->m_OrientationType = OrientationType::Device;
        p->m_Prefab = made(name);
        p->m_PositionX = at.x;
        p->m_PositionY = at.y;
        p->m_PositionZ = at.z;
        return p;
    }

    // A helper built in a scene of its own, as a scene file has it, its event counted.
    PlacementHelper* helperInScene(std::vector<PlacementConfig> configs) {
        // The configurations are captured by value because the builder stays registered after this
        // call has returned. The helper's object is created first, which the lookup at the end
        // needs.
        engine.scenes().registerBuilder("Content", [this, configs](engine::Scene&) {
            auto* helper = engine.createGameObject("Placement")->addComponent<PlacementHelper>();
            helper->m_PlacementConfigs = configs;
            helper->m_OnModelPlaced = std::make_shared<PlacementHelper::GameEvent>();
            auto* listener = engine.createGameObject("Placed")
                                 ->addComponent<RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener>();
            listener->Event = helper->m_OnModelPlaced;
            listener->Response.addPersistentListener([this] { ++modelsPlaced; });
        });
        engine.scenes().loadAsync("Content");
        // The load is asynchronous, so a frame has to pass before the scene can be found.
        engine.step();
        content = engine.scenes().findLoaded("Content");
        // Takes the first root object to be the helper's. Creating another object before it in the
        // builder would make this return null, as would a scene that did not load; the callers
        // assert on it.
        return content ? content->rootObjects().front()->getComponent<PlacementHelper>() : nullptr;
    }

    engine::Scene* content = nullptr;
    int modelsPlaced = 0;
};

TEST_F(PlacementTest, AutoPlacedAssetsAreSharedTriggeredOnesCopiedAndDisablingDestroysOnlyWhatIsPlaced) {
    start();
    auto shared = placeable("Shared", PlacementStrategy::RelativeTransform, {0, 0, -1});
    auto triggered = placeable("Triggered", PlacementStrategy::RelativeTransform, {1, 0, -1});
    auto waiting = placeable("Waiting", PlacementStrategy::TapOnPlane);
    // Unanchored, so that they stay roots and move into the helper's scene.
    shared->m_Anchor = false;
    triggered->m_Anchor = false;
    // Each entry holds the state it waits for, the auto-place flag and the asset. With the flag
    // set the asset itself goes into the helper's list, without it a copy does, so Triggered must
    // stay unplaced while its copy is placed.
    PlacementHelper* helper = helperInScene({{ARLifecycleState::Scanning, true, shared},
                                             {ARLifecycleState::Tracking, false, triggered},
                                             {ARLifecycleState::Scanning, true, waiting}});
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->m_ActiveScene, content);
    EXPECT_EQ(helper->m_PlaceablesManager.get(), ar.placeables);
    engine.step(3);

    ASSERT_EQ(helper->m_Placeables.size(), 3u);
    // The list keeps the order of the configurations, so index 1 below is the copy of Triggered.
    EXPECT_EQ(helper->m_Placeables[0], shared);
    EXPECT_TRUE(shared->IsPlaced()) << "the asset itself carries the placement";
    const auto& copy = helper->m_Placeables[1];
    EXPECT_NE(copy, triggered);
    EXPECT_TRUE(copy->IsPlaced());
    EXPECT_FALSE(triggered->IsPlaced());
    EXPECT_EQ(helper->m_Placeables[2], waiting);
    EXPECT_FALSE(waiting->IsPlaced());
    // Shared and the copy of Triggered. Waiting is listed but has not been tapped, so it has
    // raised no event yet.
    EXPECT_EQ(modelsPlaced, 2);
    // The helper is about to destroy both instances. These references turn empty when that
    // happens, where plain pointers would be left dangling.
    engine::Ref<engine::GameObject> sharedInstance(shared->GetInstance());
    engine::Ref<engine::GameObject> copyInstance(copy->GetInstance());
    ASSERT_TRUE(sharedInstance && copyInstance);
    EXPECT_EQ(sharedInstance->scene(), content) << "placed objects join the helper's scene";
    EXPECT_EQ(copyInstance->scene(), content);

    // Disabling takes away what the helper has placed. The step that follows lets the destruction
    // finish before the references are read.
    helper->setEnabled(false);
    engine.step();
    EXPECT_FALSE(sharedInstance);
    EXPECT_FALSE(copyInstance);
    EXPECT_FALSE(shared->IsPlaced());
    EXPECT_EQ(helper->m_Placeables.size(), 3u) << "the list is kept";
    // The waiting one was left alone: its tap request still places it.
    tap(CENTER);
    EXPECT_TRUE(waiting->IsPlaced());
}

TEST_F(PlacementTest, AnAnchoredImageTargetPlacementStaysUnderItsAnchorAndIsStillReported) {
    start(POSTER_ON_FLOOR);
    auto poster = placeable("OnPoster", PlacementStrategy::ImageTarget);
    poster->m_ReferenceImageName = "poster";
    PlacementHelper* helper = helperInScene({{ARLifecycleState::Scanning, true, poster}});
    ASSERT_TRUE(helper);
    // Recognising the image and anchoring to it take some frames, so the test waits for the event
    // itself, for at most 20 frames, and does not count on an exact number.
    ASSERT_TRUE(engine.stepUntil([&] { return modelsPlaced == 1; }, 20));
    engine::GameObject* instance = poster->GetInstance();
    ASSERT_TRUE(instance);
    auto* listener = instance->getComponent<ARGestureListener>();
    ASSERT_TRUE(listener && listener->IsAnchored());
    // The placeable keeps its default of being anchored, so the instance hangs below the anchor
    // and is no root object. It therefore cannot move into the content scene, yet the event was
    // still raised once.
    EXPECT_EQ(instance->transform().parent(), &listener->GetAnchor()->transform());
    EXPECT_NE(instance->scene(), content) << "only root objects move between scenes";
}

// The scale slider over the AR scene's manager, with two placed objects A and B.
class ScaleSliderTest : public PlacementTest {
protected:
    void SetUp() override {
        start();
        engine::GameObject* sliderObject = engine.createGameObject("Scale slider");
        slider = sliderObject->addComponent<engine::Slider>();
        // Starts hidden, so that a visible slider in the tests can only be the controller's doing.
        sliderObject->setActive(false);
        // Exists before A and B are placed, so that it can register them as they arrive; the first
        // test looks for that in the log.
        controller = engine.createGameObject("Scaling")->addComponent<ScaleSliderController>();
        controller->m_Slider = slider;
        a = placeable("A", PlacementStrategy::RelativeTransform, {-1, 0, -1});
        // A and B get different bounds, 0.5 to 3 and 0.25 to 4, so the slider's range tells which
        // of them it is bound to.
        a->m_MinScale = 0.5f;
        a->m_MaxScale = 3.0f;
        b = placeable("B", PlacementStrategy::RelativeTransform, {1, 0, -1});
        b->m_MinScale = 0.25f;
        b->m_MaxScale = 4.0f;
        // An empty component that does nothing but own the two placement routines.
        struct Host : engine::ComponentOf<Host> {};
        auto* host = engine.createGameObject("Caller")->addComponent<Host>();
        for (const auto& p : {a, b}) host->startRoutine(ar.placeables->InstantiatePlaceable(p, nullptr));
        engine.step(2);
        // A fatal failure here skips the test body, so the tests can use both instances without
        // checking them.
        ASSERT_TRUE(a->IsPlaced() && b->IsPlaced());
    }

    // Only for a placed p: the instance is used unchecked, here and in variableOf, so neither may
    // be asked once the object has been destroyed.
    static ARGestureListener* listenerOf(const std::shared_ptr<Placeable>& p) {
        return p->GetInstance()->getComponent<ARGestureListener>();
    }
    // Frees rotation first and dragging last. Locking needs less: a drag lock alone already takes
    // the slider away, as the end of the first test shows.
    static void unlock(const std::shared_ptr<Placeable>& p) {
        listenerOf(p)->SetRotateLocked(false);
        listenerOf(p)->SetDragLocked(false);
    }
    static std::shared_ptr<ScaleAdjust::FloatVariable> variableOf(const std::shared_ptr<Placeable>& p) {
        return p->GetInstance()->getComponent<ScaleAdjust>()->m_Variable;
    }

    engine::Slider* slider = nullptr;
    ScaleSliderController* controller = nullptr;
    std::shared_ptr<Placeable> a, b;
};

TEST_F(ScaleSliderTest, UnlockingAnotherObjectLocksTheFirstAndRebindsTheSliderToItsBoundsAndValue) {
    EXPECT_TRUE(engine::Log::contains("[ScaleSliderController] A registered for scaling"));
    // Both objects start out fully locked, so each later unlock is the one event the controller
    // reacts to.
    for (const auto& p : {a, b}) {
        listenerOf(p)->SetRotateLocked(true);
        listenerOf(p)->SetDragLocked(true);
    }
    unlock(a);
    EXPECT_TRUE(slider->gameObject()->activeSelf());
    EXPECT_EQ(controller->m_CurrentListener.get(), listenerOf(a));
    EXPECT_EQ(slider->minValue(), 0.5f);
    EXPECT_EQ(slider->maxValue(), 3.0f);

    // Unlocked again, the bound object stays unlocked and bound.
    listenerOf(a)->SetDragLocked(false);
    EXPECT_FALSE(listenerOf(a)->IsDragLocked());
    EXPECT_EQ(controller->m_CurrentListener.get(), listenerOf(a));

    // Set before B is bound and different from A's value of 1, so a slider at 1.5 must have read
    // it from B's variable.
    variableOf(b)->SetValue(1.5f);
    unlock(b);
    // The test never locks A again itself. The controller does it, so that only one object at a
    // time is free and bound to the slider.
    EXPECT_TRUE(listenerOf(a)->IsDragLocked());
    EXPECT_TRUE(listenerOf(a)->IsRotateLocked());
    EXPECT_EQ(controller->m_CurrentListener.get(), listenerOf(b));
    EXPECT_TRUE(slider->gameObject()->activeSelf());
    EXPECT_EQ(slider->minValue(), 0.25f);
    EXPECT_EQ(slider->maxValue(), 4.0f);
    EXPECT_EQ(slider->value(), 1.5f);

    // At 2 the object is twice its authored size in every axis; A is not touched.
    slider->setValue(2.0f);
    engine.step();
    EXPECT_EQ(variableOf(b)->Value, 2.0f);
    EXPECT_EQ(b->GetInstance()->transform().localScale(), glm::vec3(2.0f, 4.0f, 1.0f));
    EXPECT_EQ(variableOf(a)->Value, 1.0f);

    // Locking B hides the slider, which then moves nothing.
    listenerOf(b)->SetDragLocked(true);
    EXPECT_FALSE(slider->gameObject()->activeSelf());
    EXPECT_FALSE(controller->m_CurrentListener);
    // 3 lies within B's bounds of 0.25 to 4, so the variable stays at 2 because nothing is bound
    // and not because of a limit.
    slider->setValue(3.0f);
    EXPECT_EQ(variableOf(b)->Value, 2.0f);
}

TEST_F(ScaleSliderTest, AnObjectDestroyedWhileScaledCountsAsNoneAndAControllerWithoutManagerStaysInert) {
    unlock(b);
    // Goes while the slider is bound to it. After the frame the controller must report no
    // listener, and it must still be able to bind A.
    ar.placeables->DestroyPlaceable(b);
    engine.step();
    EXPECT_FALSE(controller->m_CurrentListener);
    unlock(a);
    EXPECT_EQ(controller->m_CurrentListener.get(), listenerOf(a));
    EXPECT_TRUE(slider->gameObject()->activeSelf());

    // With its object renamed the manager is no longer found by a new controller, which then logs
    // a warning and stays without one.
    ar.placeables->gameObject()->setName("Renamed");
    auto* inert = engine.createGameObject("Inert")->addComponent<ScaleSliderController>();
    EXPECT_FALSE(inert->m_Manager);
    EXPECT_TRUE(engine::Log::contains("Couldn't find object with tag PlaceablesManager", engine::LogLevel::Warning));
}

}  // namespace
