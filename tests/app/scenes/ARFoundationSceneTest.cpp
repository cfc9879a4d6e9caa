/*
 * Loads the AR scene on an engine with a fixed quarter-second clock and checks its root objects
 * and main camera. It then subscribes to two lifecycle states and steps on until both have been
 * reported, noting the engine time of each. The mock's floor is looked up last, as it is expected
 * once the planes have been found.
 */
#include "app/scenes/ARFoundationScene.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "tests/support/TempDir.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

TEST(ARFoundationSceneTest, TheLoadedSceneFindsTheDefaultWorldsFloor) {
    testsupport::TempDir device{"quon-ar-scene-load"};
    engine::Engine engine(device.path());
    engine.useFixedClock(0.25);
    ARFoundationScene::registerWith(engine.scenes());
    auto load = engine.scenes().loadAsync(std::string(ARFoundationScene::NAME));
    ASSERT_TRUE(engine.stepUntil([&] { return load->isDone(); }, 10));
    engine::Scene* scene = engine.scenes().findLoaded(std::string(ARFoundationScene::NAME));
    ASSERT_TRUE(scene);
    std::vector<std::string> roots;
    for (auto* object : scene->rootObjects()) roots.push_back(object->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"ARFoundation", "Vuforia", "PoiPlacement", "PoiCanvas", "AREnabler"}));
    ASSERT_TRUE(engine::Camera::main(engine));

    auto* lifecycle = engine.findObjectOfType<ARLifecycleManager>();
    ASSERT_TRUE(lifecycle);
    std::vector<std::pair<double, ARLifecycleState>> reached;
    for (auto state : {ARLifecycleState::Tracking, ARLifecycleState::PlanesFound}) {
        // The state is captured by value because the callback runs after its loop pass has ended.
        // The exact comparison below also fails if a state is reported twice.
        lifecycle->AwaitLifecycleState(
            state, [&, state] { reached.emplace_back(engine.time().time, state); }, SubscriptionType::OneShot);
    }
    // 14 steps of 0.25 s cover 3.5 s, past the last expected report at 2.5 s. Both delays count
    // from the session start: 0.5 + 1 = 1.5 and 0.5 + 2 = 2.5.
    engine.step(14);
    // The session starts in the frame after the load, at 0.5 s; tracking 1 s and the floor 2 s later.
    EXPECT_EQ(reached, (std::vector<std::pair<double, ARLifecycleState>>{{1.5, ARLifecycleState::Tracking},
                                                                         {2.5, ARLifecycleState::PlanesFound}}));
    auto* mock = engine.findObjectOfType<AndroidInifiteMock>();
    ASSERT_TRUE(mock && mock->instance);
    EXPECT_FLOAT_EQ(mock->instance->transform().position().y, -1.3f);
    EXPECT_EQ(mock->instance->scene(), scene);
}

}  // namespace
