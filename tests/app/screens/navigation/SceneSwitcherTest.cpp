/*
 * Drives the scene switcher through pushes, pops and the first load, and checks its history, the
 * visible objects and the transition animation. SetUp registers small scenes by name and builds
 * the transition layer as the root scene; a test then requests a change, calls settle() to step
 * until the overlay is down, and looks at the stack, the active scene and the counters. The
 * counters are fed by a listener on the overlay's animator. The map and AR scenes differ from the
 * others in carrying a component that reports their readiness after a chosen number of frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/TransitionLayer.h"
#include "app/screens/navigation/SceneSwitcher.h"
#include "app/shared/LoadingManagers.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Screen.h"
#include "tests/support/TempDir.h"

namespace {

// Raises the switcher's readiness call once its scene has run the given number of frames.
class ReadyAfterFrames : public engine::ComponentOf<ReadyAfterFrames> {
public:
    // How many calls of report() pass before the readiness call. With 0 it is made from start();
    // with 5, start() and four updates count down and the fifth update reports.
    int frames = 0;
    engine::Ref<SceneSwitcher> switcher;

protected:
    void start() override { report(); }
    void update() override { report(); }

private:
    void report() {
        // The flag is tested first, so the countdown stops once the call has been made.
        if (reported_ || frames-- > 0) return;
        reported_ = true;
        if (switcher) switcher->OnSceneLoadedEvent();
    }
    bool reported_ = false;
};

// The root scene with the transition layer, and small screens: each has a root object with
// a camera (tagged "TransitionCamera") and one without; "KeepAlive" stays.
class SceneSwitcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        engine = std::make_unique<engine::Engine>(device.path());
        auto& scenes = engine->scenes();
        for (const char* name : {"Loading", "A", "B", "C"}) {
            scenes.registerBuilder(name, [this, name](engine::Scene&) {
                engine::GameObject* view = engine->createGameObject(std::string(name) + "Camera");
                view->setTag(SceneSwitcher::TRANSITION_CAMERA_TAG);
                view->addComponent<engine::Camera>();
                engine->createGameObject(std::string(name) + "Content");
                // Has the keep-alive tag, so it should stay active when the scene's other objects
                // are hidden.
                engine->createGameObject(std::string(name) + "Kept")->setTag(SceneSwitcher::KEEP_ALIVE_TAG);
            });
        }
        scenes.registerBuilder("NoCamera", [this](engine::Scene&) { engine->createGameObject("Bare"); });
        for (const char* name : {SceneSwitcher::MAP_SCENE, SceneSwitcher::AR_SCENE}) {
            scenes.registerBuilder(name, [this, name](engine::Scene&) {
                engine->createGameObject(std::string(name) + "Camera")->addComponent<engine::Camera>()->gameObject()->setTag(
                    SceneSwitcher::TRANSITION_CAMERA_TAG);
                auto* ready = engine->createGameObject("Ready")->addComponent<ReadyAfterFrames>();
                // Read when the scene is built, not when it is registered, so a test can change
                // readyAfter between two pushes. The same holds for the switcher, which does not
                // exist yet at registration.
                ready->frames = readyAfter;
                ready->switcher = switcher;
            });
        }
        scenes.registerBuilder("Root", [this](engine::Scene&) { switcher = TransitionLayer::build(*engine, "Loading"); });
        scenes.loadRoot("Root");
        engine->step(2);
        triggers = 0;
        // Counts entries into states other than Idle: one per animated push or pop. It is added
        // after the start-up steps, so what happened during them is not counted.
        switcher->transitionAnimator->onStateEntered.addListener([this](int, const std::string& state) {
            if (state != "Idle") {
                ++triggers;
                lastState = state;
            }
        });
    }
    void TearDown() override {
        engine.reset();
        engine::Log::setEcho(true);
    }

    // Steps until the overlay is down again (or a bound of frames).
    void settle() {
        // Takes at least five steps, because a requested change may not have raised its flags yet
        // and would look finished at once. After 120 steps it gives up silently, leaving the
        // test's own expectations to fail.
        for (int i = 0; i < 120; ++i) {
            engine->step();
            if (!switcher->transitioning() && !switcher->pendingTransition && i > 3) return;
        }
    }
    // False for an object that is not found as well as for one that is hidden, so an expected
    // false does not tell the two apart.
    bool active(const std::string& object) const {
        engine::GameObject* found = engine->find(object);
        return found && found->activeInHierarchy();
    }
    std::string activeScene() const {
        const engine::Scene* scene = engine->scenes().activeScene();
        return scene ? scene->name() : "";
    }

    testsupport::TempDir device{"switcher"};
    std::unique_ptr<engine::Engine> engine;
    SceneSwitcher* switcher = nullptr;
    int readyAfter = 0;
    int triggers = 0;
    std::string lastState;
};

TEST_F(SceneSwitcherTest, PushPushPopHidesReShowsUnloadsAndAnimates) {
    // The loading scene is the bottom entry from the start, which is why it heads each expected
    // stack below.
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading"}));
    switcher->OnPush("A");
    settle();
    EXPECT_EQ(activeScene(), "A");
    EXPECT_FALSE(active("LoadingContent")) << "the left scene is hidden";
    EXPECT_TRUE(active("LoadingKept"));
    EXPECT_EQ(lastState, "Push");

    switcher->OnPush("B");
    settle();
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading", "A", "B"}));
    EXPECT_FALSE(active("AContent"));

    switcher->OnPop();
    settle();
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading", "A"}));
    EXPECT_EQ(engine->scenes().findLoaded("B"), nullptr) << "popped scenes are unloaded";
    EXPECT_TRUE(active("AContent")) << "A's hidden objects are shown again";
    EXPECT_EQ(activeScene(), "A");
    EXPECT_EQ(lastState, "Pop");
    // Two pushes and one pop, each animated exactly once.
    EXPECT_EQ(triggers, 3);
    EXPECT_FALSE(switcher->transitioning());
    // With the transition over, neither the overlay image nor the transition camera may keep a
    // texture.
    EXPECT_EQ(switcher->m_Current->texture(), nullptr) << "the frozen picture is released";
    EXPECT_EQ(switcher->transitionCamera()->targetTexture(), nullptr);
}

TEST_F(SceneSwitcherTest, PushingASceneInTheHistoryDoesNotAddItAgain) {
    switcher->OnPush("A");
    settle();
    switcher->OnPush("B");
    settle();
    switcher->OnPush("A");
    settle();
    // A is shown again, but the stack stays as it was, with B on top.
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading", "A", "B"}));
    // Popping removes B and shows the entry below it, which is A, the scene that was already in
    // front.
    switcher->OnPop();
    settle();
    EXPECT_EQ(activeScene(), "A") << "the entry below the top";
}

TEST_F(SceneSwitcherTest, TheMapWaitsForItsReadinessAlsoWhenItComesInItsFirstFrame) {
    // Five frames means readiness comes after the push has been waiting; zero means it arrives
    // from the scene's very first start(), when a switcher that began to listen too late would
    // miss it and wait on.
    for (int wait : {5, 0}) {
        readyAfter = wait;
        triggers = 0;
        switcher->OnPush(SceneSwitcher::MAP_SCENE);
        // Four steps are fewer than the five calls that must pass, so the map cannot have reported
        // yet. The zero round skips this part.
        for (int i = 0; i < 4 && wait > 0; ++i) engine->step();
        if (wait > 0) {
            EXPECT_EQ(triggers, 0) << "no animation before the map is ready";
        }
        settle();
        EXPECT_EQ(triggers, 1) << wait;
        EXPECT_EQ(activeScene(), SceneSwitcher::MAP_SCENE);
        EXPECT_FALSE(switcher->transitioning()) << wait;
        // Goes back so that the next round pushes a map that is not already in the history.
        switcher->OnPop();
        settle();
    }
}

TEST_F(SceneSwitcherTest, TheFirstScreenWaitsForEveryManager) {
    // Two managers are registered, so two LoadInitialScene calls are needed: the first counts as 1
    // of 2 and loads nothing, the second completes the count and changes the scene.
    LoadingManagers::add(*engine);
    LoadingManagers::add(*engine);
    switcher->LoadInitialScene("A");
    settle();
    EXPECT_TRUE(engine::Log::contains("1 of 2 managers finished", engine::LogLevel::Warning));
    EXPECT_NE(engine->scenes().findLoaded("Loading"), nullptr);
    EXPECT_EQ(engine->scenes().findLoaded("A"), nullptr);
    switcher->LoadInitialScene("A");
    settle();
    EXPECT_TRUE(engine::Log::contains("2 of 2 managers finished", engine::LogLevel::Warning));
    EXPECT_EQ(activeScene(), "A");
    EXPECT_EQ(engine->scenes().findLoaded("Loading"), nullptr) << "the loading screen is unloaded";
}

TEST_F(SceneSwitcherTest, PopsThatCannotGoBackAndSecondPopsAreIgnored) {
    // The history holds just the loading scene, so there is nothing to go back to and no animation
    // may start.
    switcher->OnPop();
    settle();
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading"}));
    EXPECT_EQ(triggers, 0);

    switcher->OnPush("A");
    settle();
    switcher->OnPush("B");
    settle();
    triggers = 0;
    switcher->OnPop(true);
    // Comes before any step, while the first pop is still under way. If it counted too, the stack
    // would shrink to the loading scene instead of ending at A.
    switcher->OnPop(true);
    settle();
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading", "A"}));
    EXPECT_EQ(triggers, 1);
    // The flag has to fall again, or later pops would be ignored as well.
    EXPECT_FALSE(switcher->popping);
}

TEST_F(SceneSwitcherTest, AnUnknownSceneLeavesTheHistoryAndTheScreenAsTheyWere) {
    switcher->OnPush("A");
    settle();
    switcher->OnPush("Nowhere");
    settle();
    EXPECT_TRUE(engine::Log::contains("Scene 'Nowhere' could not be loaded", engine::LogLevel::Error));
    EXPECT_EQ(switcher->stack, (std::vector<std::string>{"Loading", "A"}));
    EXPECT_EQ(activeScene(), "A");
    EXPECT_TRUE(active("AContent"));
    EXPECT_FALSE(switcher->transitioning());
    // A further pop proves that the failed push left the history usable: from A it leads to the
    // loading scene, with no stray entry between.
    switcher->OnPop();
    settle();
    EXPECT_EQ(activeScene(), "Loading");
}

TEST_F(SceneSwitcherTest, AReShownSceneWithoutACameraTearsTheOverlayDown) {
    switcher->OnPush("NoCamera");
    settle();
    switcher->OnPush("A");
    settle();
    // The pop shows NoCamera again, and there is no camera from which to draw the incoming
    // picture; the switch must complete without one.
    switcher->OnPop();
    settle();
    EXPECT_EQ(activeScene(), "NoCamera");
    EXPECT_TRUE(active("Bare"));
    EXPECT_FALSE(switcher->transitioning()) << "no camera: no transition, and no overlay left covering the screen";
}

TEST_F(SceneSwitcherTest, ScreenTimeoutFollowsTheSwitch) {
    engine::Screen& screen = engine::Screen::of(*engine);
    // False means no timeout: the screen stays on. True hands the decision back to the system
    // setting.
    switcher->SetScreenTimeout(false);
    EXPECT_EQ(screen.sleepTimeout(), engine::Screen::NEVER_SLEEP);
    switcher->SetScreenTimeout(true);
    EXPECT_EQ(screen.sleepTimeout(), engine::Screen::SYSTEM_SETTING);
}

}  // namespace
