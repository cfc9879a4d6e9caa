/*
 * Drives the controller through real engine frames and checks when it starts its placement: not
 * while the SDK's behaviour is off, and again after the controller itself has been switched off
 * and on. Both tests initialise the marker runtime and enable the behaviour themselves before
 * stepping, since the fixture leaves it off. What they read back is the controller's mLoaded flag
 * and the placement's initialized flag.
 */
#include "app/poi/VuforiaController.h"

#include <gtest/gtest.h>

#include "app/poi/PoiPlacement.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/marker/MarkerBehaviour.h"
#include "platform/marker/MarkerRuntime.h"
#include "tests/support/TempDir.h"

namespace {

// The marker camera's object as the AR scene builds it: the SDK's behaviour (off until the
// runtime is initialised) beside the controller, whose placement has nothing to place.
class VuforiaControllerTest : public testing::Test {
protected:
    VuforiaControllerTest() {
        engine.useFixedClock(1.0 / 30.0);
        placement = engine.createGameObject("Placement")->addComponent<PoiPlacement>();
        camera = engine.createGameObject("ARCamera");
        behaviour = camera->addComponent<platform::MarkerBehaviour>();
        behaviour->setEnabled(false);
        controller = camera->addComponent<VuforiaController>();
        controller->placement = placement;
    }

    // Declared before the engine, which takes its path: members are destroyed in reverse order, so
    // the folder outlives the engine working in it.
    testsupport::TempDir device{"quon-vuforia-controller"};
    engine::Engine engine{device.path()};
    PoiPlacement* placement = nullptr;
    engine::GameObject* camera = nullptr;
    platform::MarkerBehaviour* behaviour = nullptr;
    VuforiaController* controller = nullptr;
};

TEST_F(VuforiaControllerTest, ThePlacementStartsOnlyOnceTheSdkRunsAndAgainAfterReEnabling) {
    platform::MarkerRuntime::of(engine).initialize();
    engine.step(3);
    EXPECT_FALSE(controller->mLoaded) << "the SDK's behaviour is still off";
    EXPECT_FALSE(placement->initialized);

    behaviour->setEnabled(true);
    engine.step();
    ASSERT_TRUE(platform::MarkerRuntime::of(engine).isEnabled());
    EXPECT_TRUE(controller->mLoaded);
    EXPECT_TRUE(placement->initialized);

    controller->setEnabled(false);
    EXPECT_FALSE(controller->mLoaded) << "cleared on disable";
    controller->setEnabled(true);
    engine.step();
    EXPECT_TRUE(controller->mLoaded) << "started again; the placement ignores the second start";

    // Toggling the controller clears the flag left by the start above, so false after two more
    // frames means that no new start took place.
    behaviour->setEnabled(false);
    controller->setEnabled(false);
    controller->setEnabled(true);
    engine.step(2);
    EXPECT_FALSE(controller->mLoaded) << "not while the SDK's behaviour is off";
}

TEST_F(VuforiaControllerTest, WithoutAPlacementItOnlyNotesTheStart) {
    // The placement component stays in the scene and just the controller's reference to it goes,
    // so its own flag can still show that nothing started it.
    controller->placement = nullptr;
    platform::MarkerRuntime::of(engine).initialize();
    behaviour->setEnabled(true);
    engine.step();
    EXPECT_TRUE(controller->mLoaded);
    EXPECT_FALSE(placement->initialized);
}

}  // namespace
