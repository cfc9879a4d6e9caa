/*
 * Drives an Animator through a three-layer test controller and checks its state machine from
 * outside. Tests set parameters, advance the engine's fixed clock and compare the current state of
 * a layer with the expected one; parameter changes act in the next update. Listeners on the
 * animator append keyframe events and layer 2 state entries to one shared list, which makes their
 * relative order testable. Log warnings serve as evidence for rejected calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Builds a transition with a single condition. The threshold matters to the Greater and Less
// conditions; the trigger and bool conditions leave it at 0.
AnimatorStateTransition on(std::string to, AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
    AnimatorStateTransition t;
    t.destinationState = std::move(to);
    t.conditions.push_back(AnimatorCondition{mode, std::move(parameter), threshold});
    return t;
}

// A bottom panel: "Hide" <-> "Show" on triggers. A chest on layer 1: "Closed" <-> "Open"
// on the bool "Open". A scene transition: any state -> "Push" on the trigger "Push"; "Push"
// plays half a second, raises "OnPushCompleted" at its end and returns to "Idle".
std::shared_ptr<AnimatorController> panelController() {
    auto c = std::make_shared<AnimatorController>("Panel");
    c->addParameter("Show", AnimatorControllerParameterType::Trigger)
        .addParameter("Hide", AnimatorControllerParameterType::Trigger)
        .addParameter("Open", AnimatorControllerParameterType::Bool)
        .addParameter("Push", AnimatorControllerParameterType::Trigger)
        .addParameter("Speed", AnimatorControllerParameterType::Float);

    // Each layer reference is finished with before the next addLayer call, so the code does not
    // depend on earlier layers keeping their address.
    auto& panel = c->addLayer("Panel");
    panel.defaultState = "Hide";
    panel.states = {AnimatorState{"Show", 0, false, {on("Hide", AnimatorConditionMode::If, "Hide")}, {}},
                    AnimatorState{"Hide", 0, false, {on("Show", AnimatorConditionMode::If, "Show")}, {}}};

    auto& chest = c->addLayer("Chest");
    // No default state is named here, so the layer starts in the first one listed, "Closed".
    chest.states = {AnimatorState{"Closed", 0, false, {on("Open", AnimatorConditionMode::If, "Open")}, {}},
                    AnimatorState{"Open", 0, false, {on("Closed", AnimatorConditionMode::IfNot, "Open")}, {}}};

    auto& transition = c->addLayer("Transition");
    AnimatorStateTransition back;
    // With no condition attached, time alone ends "Push"; no parameter has to change.
    back.destinationState = "Idle";
    back.hasExitTime = true;
    // The event time equals the length of the state, so the event falls on the same frame as the
    // exit.
    AnimatorState push{"Push", 0.5f, false, {back}, {AnimationEvent{0.5f, "OnPushCompleted", ""}}};
    // The gap between the two thresholds prevents flicker: a speed above 0.5 starts "Running" and
    // one below 0.1 stops it, while 0.3 changes neither state.
    AnimatorState idle{"Idle", 0, false, {on("Running", AnimatorConditionMode::Greater, "Speed", 0.5f)}, {}};
    AnimatorState running{"Running", 1.0f, true, {on("Idle", AnimatorConditionMode::Less, "Speed", 0.1f)},
                          {AnimationEvent{0.0f, "Step", "left"}, AnimationEvent{0.5f, "Step", "right"}}};
    // "Idle" comes first because this layer names no default either.
    transition.states = {idle, push, running};
    transition.anyStateTransitions = {on("Push", AnimatorConditionMode::If, "Push")};
    transition.anyStateTransitions[0].canTransitionToSelf = false;
    return c;
}

// Holds one animated object and the list that its listeners fill. The members' order matters: dir
// must exist before engine is built from its path, and events is declared first so that it
// outlives the engine whose listeners write to it.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        engine.useFixedClock(0.125);  // exact in binary: event times land on frames
        go = engine.createGameObject("panel");
        // The batch stays open until the constructor ends, so the controller and both listeners
        // are in place before the animator wakes.
        auto batch = engine.beginAwakeBatch();
        animator = go->addComponent<Animator>();
        animator->setController(panelController());
        animator->onAnimationEvent.addPersistentListener(
            [this](const AnimationEvent& e) { events.push_back(e.functionName + (e.stringParameter.empty() ? "" : ":" + e.stringParameter)); });
        animator->onStateEntered.addPersistentListener([this](int layer, const std::string& s) {
            // Entries on layers 0 and 1 are dropped, so the expected lists stay limited to the
            // transition layer.
            if (layer == 2) events.push_back("enter " + s);
        });
    }
    std::string state(int layer) const { return animator->getCurrentAnimatorStateInfo(layer).name; }

    std::vector<std::string> events;
    testsupport::TempDir dir{"quon-animator"};
    Engine engine{dir.path()};
    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

// A trigger stays set until a transition that tests it fires, even across updates and state
// changes.
TEST_F(AnimatorTest, TriggersFireTheirTransitionAndAreConsumedOnlyThen) {
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(0).isName("Hide"));
    EXPECT_EQ(state(1), "Closed") << "first state when no default is named";

    // "Hide" has no transition out of "Hide": the trigger waits.
    animator->setTrigger("Hide");
    engine.step();
    EXPECT_EQ(state(0), "Hide");
    animator->setTrigger(Animator::stringToHash("Show"));
    EXPECT_EQ(state(0), "Hide") << "evaluated in the next update";
    // "Hide" is still pending here, yet the layer stops at "Show": a state entered in this update
    // has its own transitions tested in the next one.
    engine.step();
    EXPECT_EQ(state(0), "Show");
    engine.step();
    EXPECT_EQ(state(0), "Hide") << "the waiting trigger fires once a transition tests it";
    engine.step();
    EXPECT_EQ(state(0), "Hide") << "and is gone afterwards";

    animator->setTrigger("Show");
    // Resetting before the update withdraws the trigger, so the layer stays in "Hide" although the
    // transition to "Show" was available.
    animator->resetTrigger("Show");
    engine.step();
    EXPECT_EQ(state(0), "Hide");
}

TEST_F(AnimatorTest, BoolsDriveTransitionsBothWaysAndStaySet) {
    animator->setBool("Open", true);
    engine.step();
    EXPECT_EQ(state(1), "Open");
    // The bool is still true, but "Open" is left only when it becomes false, so a second update
    // changes nothing.
    engine.step();
    EXPECT_EQ(state(1), "Open");
    EXPECT_TRUE(animator->getBool("Open")) << "bools are not consumed";
    animator->setBool("Open", !animator->getBool("Open"));
    engine.step();
    EXPECT_EQ(state(1), "Closed");
    EXPECT_EQ(state(0), "Hide") << "layers are independent";
}

// The step that enters "Push" leaves its time at 0. Three more steps give 0.375 s of 0.5 s, a
// normalized time of 0.75, and the fourth reaches 0.5 s, where the event and the exit both fall
// due.
TEST_F(AnimatorTest, ExitTimeKeyframeEventsAndAnyStateTransitions) {
    animator->setTrigger("Push");
    engine.step();
    EXPECT_EQ(state(2), "Push");
    animator->setTrigger("Push");
    engine.step();
    EXPECT_EQ(state(2), "Push") << "no re-entry from any state when barred";
    engine.step(2);
    EXPECT_EQ(state(2), "Push");
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo(2).normalizedTime, 0.75f, 1e-6);
    EXPECT_EQ(events, (std::vector<std::string>{"enter Push"}));
    engine.step();
    EXPECT_EQ(state(2), "Idle");
    EXPECT_EQ(events, (std::vector<std::string>{"enter Push", "OnPushCompleted", "enter Idle"}))
        << "the event at the end is raised before the state is left";
}

TEST_F(AnimatorTest, FloatConditionsAndLoopingEvents) {
    animator->setFloat("Speed", 1.0f);
    engine.step();
    ASSERT_EQ(state(2), "Running");
    // Drops the "enter Running" entry. The event at time 0 is not lost, as it is raised by the
    // first step after the entry.
    events.clear();
    engine.step(12);  // 1.5 s of a 1 s loop: events at 0, 0.5, 1.0 and 1.5
    EXPECT_EQ(events, (std::vector<std::string>{"Step:left", "Step:right", "Step:left", "Step:right"}));
    // The normalized time of a looping state keeps counting past 1 and does not wrap: 1.5 means
    // one full loop and a half.
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo(2).normalizedTime, 1.5f, 1e-6);
    animator->setFloat(Animator::stringToHash("Speed"), 0.0f);
    engine.step();
    EXPECT_EQ(state(2), "Idle");
}

TEST_F(AnimatorTest, DisablingReturnsToDefaultsUnlessKeptAndEarlyValuesSurvive) {
    animator->setBool("Open", true);
    engine.step();
    ASSERT_EQ(state(1), "Open");
    // Switching the object off and on resets both the states and the parameters. Resetting the
    // states alone would let the old bool reopen the chest in the next update.
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(state(1), "Closed");
    EXPECT_FALSE(animator->getBool("Open"));

    animator->setKeepAnimatorStateOnDisable(true);
    animator->setBool("Open", true);
    engine.step();
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(state(1), "Open");
    EXPECT_TRUE(animator->getBool("Open"));

    // Values set while a scene is being built, before the animator wakes, are kept.
    GameObject* other = engine.createGameObject("other");
    {
        auto batch = engine.beginAwakeBatch();
        auto* early = other->addComponent<Animator>();
        early->setController(panelController());
        // Set inside the batch, so waking must not wipe the trigger; the next step then uses it.
        early->setTrigger("Show");
    }
    engine.step();
    EXPECT_EQ(other->getComponent<Animator>()->getCurrentAnimatorStateInfo(0).name, "Show");

    // A copy starts from the controller's defaults, not from where the original is.
    GameObject* copy = engine.instantiate(*go);
    // The original is in "Open" with its bool set and told to keep its state, so the copy shares
    // the controller and that option but none of the running state.
    auto* copied = copy->getComponent<Animator>();
    EXPECT_EQ(copied->controller(), animator->controller());
    EXPECT_TRUE(copied->keepAnimatorStateOnDisable());
    EXPECT_EQ(copied->getCurrentAnimatorStateInfo(1).name, "Closed");
    EXPECT_FALSE(copied->getBool("Open"));
}

// A rejected call logs a warning and leaves the animator as it was. Names, hashes, layers and
// states are each tried with something that does not exist, and one trigger call names a parameter
// of another type.
TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Log::clearCaptured();
    animator->setTrigger("Open");
    EXPECT_TRUE(Log::contains("parameter 'Open' is a bool, not a trigger", LogLevel::Warning));
    animator->setFloat("Missing", 1);
    EXPECT_TRUE(Log::contains("parameter 'Missing' does not exist", LogLevel::Warning));
    animator->setBool(12345, true);
    EXPECT_TRUE(Log::contains("parameter hash 12345 does not exist", LogLevel::Warning));
    EXPECT_FALSE(animator->getBool("Open"));
    EXPECT_FALSE(animator->hasParameter("Missing"));
    EXPECT_TRUE(animator->hasParameter("Speed"));

    // A layer out of range yields an empty state info, so callers get a blank name back.
    EXPECT_EQ(animator->getCurrentAnimatorStateInfo(7).name, "");
    EXPECT_TRUE(Log::contains("layer 7 does not exist", LogLevel::Warning));
    animator->play("Nowhere", 0);
    EXPECT_TRUE(Log::contains("state 'Nowhere' does not exist on layer 0", LogLevel::Warning));
    // Unlike a trigger, play switches the state at once, without a step.
    animator->play("Show", 0);
    EXPECT_EQ(state(0), "Show");

    // The second string is assembled at run time, so the hash must depend on the characters and
    // not on the address of a literal.
    EXPECT_EQ(Animator::stringToHash("Show"), Animator::stringToHash(std::string("Sh") + "ow"));
    EXPECT_NE(Animator::stringToHash("Show"), Animator::stringToHash("Hide"));

    // Without a controller nothing runs and nothing breaks.
    animator->setController(nullptr);
    engine.step();
    EXPECT_EQ(animator->layerCount(), 0);
}

}  // namespace
