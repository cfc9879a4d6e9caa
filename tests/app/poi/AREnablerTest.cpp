/*
 * Checks how AREnabler brings up one of two AR modes when its scene opens, and what is left once
 * the scene goes. The fixture counts two events through listeners on a watcher object, loads the
 * scene on a fixed clock of 30 frames a second and steps frames until the enabler has acted. The
 * tests then read the enabler's fields, the static AREnabler::instance and the platform objects
 * that belong to the engine. In the marker mode the camera permission gates the start, so its
 * answer is set before the load and changed afterwards.
 */
#include "app/poi/AREnabler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/poi/PoiPlacement.h"
#include "app/scenes/ARFoundationScene.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "placeablestoolkit/debugging/PlaceableDebugCanvas.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARSession.h"
#include "platform/marker/MarkerRuntime.h"
#include "platform/permission/Permission.h"
#include "tests/support/TempDir.h"

namespace {

using ApiManagement::CompatMode;
using ApiManagement::QuonManager;

class AREnablerTest : public testing::Test {
protected:
    void SetUp() override {
        engine.useFixedClock(1.0 / 30.0);
        // The watcher stays inactive until both listeners have their Event and response, so
        // neither is enabled half set up.
        engine::GameObject* watcher = engine.createGameObject("Watcher");
        watcher->setActive(false);
        // Both pairs must have the same type for the braced list to be deduced, hence the explicit
        // string_view in the second.
        for (auto [name, count] : {std::pair{RootScene::AR_SCENE_LOADED_EVENT, &loaded},
                                   std::pair{std::string_view(ARFoundationScene::VUFORIA_TRIGGER_EVENT), &triggered}}) {
            auto* listener = watcher->addComponent<Generics::Events::GameEventListener>();
            listener->Event = SceneAssets::shared<Generics::Events::GameEvent>(engine, name);
            listener->Response.addListener([count] { ++*count; });
        }
        watcher->setActive(true);
    }
    // The scene as built, with the enabler's editor mode set as the scene would set it.
    void registerScene(CompatMode debugMode) {
        // The mode is set inside the builder because each load builds a new enabler; a value set
        // on the first one would be gone at the second load. debugMode is captured by value, since
        // the builder runs after registerScene has returned.
        engine.scenes().registerBuilder(std::string(ARFoundationScene::NAME), [this, debugMode](engine::Scene& scene) {
            ARFoundationScene::build(scene);
            auto* enabler = engine.findObjectOfType<AREnabler>(true);
            enabler->m_DebugMode = debugMode;
            // A testers' overlay, as a development build's scene carries one.
            enabler->m_Canvas = engine.createGameObject("DebugCanvas")
                                    ->addComponent<RerivavOveda::PlaceablesToolkit::PlaceableDebugCanvas>();
        });
    }
    // The mode is static and outlives the engine, so a test that ends in the Vuforia mode would
    // otherwise hand it to the next test.
    void TearDown() override { QuonManager::mode = CompatMode::ARFoundation; }

    // Uses EXPECT because ASSERT needs a function that returns void; the caller asserts the
    // returned pointer instead.
    AREnabler* open() {
        ARFoundationScene::registerWith(engine.scenes());
        auto load = engine.scenes().loadAsync(std::string(ARFoundationScene::NAME));
        EXPECT_TRUE(engine.stepUntil([&] { return load->isDone(); }, 10));
        engine.step(2);
        return engine.findObjectOfType<AREnabler>();
    }

    // The engine takes this directory's path, so the directory is declared before it and, as
    // members are destroyed in reverse, removed after it.
    testsupport::TempDir device{"quon-ar-enabler"};
    engine::Engine engine{device.path()};
    int loaded = 0;
    int triggered = 0;
};

TEST_F(AREnablerTest, TheFoundationModeStartsTheSessionAndNamesItsManager) {
    AREnabler* enabler = open();
    ASSERT_TRUE(enabler);
    EXPECT_TRUE(enabler->m_Foundation->activeInHierarchy());
    EXPECT_FALSE(enabler->m_Vuforia->activeSelf());
    ASSERT_TRUE(AREnabler::instance);
    EXPECT_EQ(AREnabler::instance.get(), enabler->m_ARManager.get());
    EXPECT_TRUE(enabler->m_Session->isActiveAndEnabled());
    EXPECT_TRUE(platform::ARFramework::deviceOf(engine).loaderInitialized());
    EXPECT_EQ(loaded, 1);

    auto unload = engine.scenes().unloadAsync(std::string(ARFoundationScene::NAME));
    engine.stepUntil([&] { return unload->isDone(); }, 10);
    engine.step(1);
    EXPECT_FALSE(platform::ARFramework::deviceOf(engine).loaderInitialized()) << "released when the scene ends";
    EXPECT_FALSE(AREnabler::instance) << "its manager is gone";
}

TEST_F(AREnablerTest, AnEnablerWithoutASessionAddsOneAndReleasesTheLoader) {
    auto* enabler = engine.createGameObject("AREnabler")->addComponent<AREnabler>();
    engine.step(2);
    auto* session = enabler->gameObject()->getComponent<platform::ARSession>();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isActiveAndEnabled());
    EXPECT_FALSE(AREnabler::instance) << "no manager: nothing to place with";
    // destroyImmediate acts within the call, so the loader can be checked without stepping another
    // frame.
    engine.destroyImmediate(enabler->gameObject());
    EXPECT_FALSE(platform::ARFramework::deviceOf(engine).loaderInitialized());
}

TEST_F(AREnablerTest, TheEditorsDebugModeStartsTheMarkerSdkOnceTheCameraIsAllowed) {
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    QuonManager::mode = CompatMode::ARFoundation;  // what the device would choose
    auto& permission = platform::Permission::of(engine);
    // The refusal is in place before the load, so the enabler's first request already meets it and
    // the start has to wait.
    permission.setAnswer(platform::Permission::Answer::Denied);
    registerScene(CompatMode::Vuforia);
    auto load = engine.scenes().loadAsync(std::string(ARFoundationScene::NAME));
    ASSERT_TRUE(engine.stepUntil([&] { return load->isDone(); }, 10));
    auto* enabler = engine.findObjectOfType<AREnabler>(true);
    ASSERT_TRUE(enabler);
    engine.step(5);
    EXPECT_EQ(QuonManager::mode, CompatMode::Vuforia);
    EXPECT_FALSE(enabler->mVuforiaInitialized) << "waiting for the permission";
    EXPECT_GE(permission.requestCount(), 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(enabler->m_Foundation->activeSelf());

    permission.setAnswer(platform::Permission::Answer::Granted);
    // Nothing is reloaded and nothing is called on the enabler: it picks up the changed answer by
    // itself within two frames.
    engine.step(2);
    EXPECT_TRUE(enabler->mVuforiaInitialized);
    EXPECT_TRUE(enabler->m_Vuforia->activeInHierarchy());
    auto& runtime = platform::MarkerRuntime::of(engine);
    EXPECT_TRUE(runtime.isInitialized());
    EXPECT_TRUE(runtime.hasStarted());
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(enabler->m_Foundation->activeSelf());
    ASSERT_TRUE(AREnabler::instance);
    EXPECT_EQ(AREnabler::instance.get(), enabler->m_VuforiaManager.get()) << "the marker mode's own manager";
    ASSERT_TRUE(enabler->m_Canvas);
    EXPECT_EQ(enabler->m_Canvas->m_PlaceablesManager.get(), enabler->m_VuforiaManager.get()) << "the testers' overlay follows it";
    EXPECT_EQ(PoiPlacement::managerName(AREnabler::instance.get()), "VuforiaPlaceablesManager");

    // Opened again, the runtime is initialised already and the trigger still comes.
    auto unload = engine.scenes().unloadAsync(std::string(ARFoundationScene::NAME));
    engine.stepUntil([&] { return unload->isDone(); }, 10);
    load = engine.scenes().loadAsync(std::string(ARFoundationScene::NAME));
    ASSERT_TRUE(engine.stepUntil([&] { return load->isDone(); }, 10));
    engine.step(2);
    EXPECT_EQ(triggered, 2);
    // The reference taken before the unload is still valid, as the runtime belongs to the engine
    // and not to the scene. A count of 1 therefore covers both openings.
    EXPECT_EQ(runtime.initializeCalls(), 1);
}

}  // namespace
