/*
 * Boots the app's start-up scene on a temporary device directory against a local sample server and
 * checks which scene opens, what the user is asked and what is logged. A test sets its overrides
 * first, calls boot, and then runs the engine until a condition holds, with the fixture clicking
 * the confirm button whenever the size question is open. The device directory outlives each
 * engine, so a second boot within a test acts as a restart with the stored files still there.
 * Settings and captured log lines are shared by the whole process, so the fixture resets them
 * around each test. The last tests check the popup and the text template without a server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/scenes/BootScene.h"
#include "app/scenes/RootScene.h"
#include "app/startup/ApplicationController.h"
#include "app/startup/PopupController.h"
#include "app/startup/SceneController.h"
#include "app/startup/SplashController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/ProjectApi.h"
#include "tests/support/TempDir.h"
#include "tests/app/startup/SampleProjectServer.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

namespace NT = RerivavOveda::NetworkingToolkit;
using NT::Samples::ApplicationController;
using NT::Samples::PopupController;
using NT::Samples::SceneController;
using NT::Samples::SplashController;

// Finds text anywhere in a captured message. Lines stay captured across a second boot in the same
// test, so a match may come from the first one.
bool logged(std::string_view text) {
    for (const auto& line : engine::Log::captured()) {
        if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
}

// The boot scene on a device against the sample server's apps/projects API and bucket.
class BootSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        std::string error;
        server = apptest::startSampleProjectServer([this](const std::string&) { ++requests; }, error);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // server for null.
        ASSERT_TRUE(server) << error;
    }
    // The engine goes first, so that nothing in it still uses the server when that stops. Clearing
    // the settings drops the server's address and the overrides of this test before the next one
    // starts.
    void TearDown() override {
        engine.reset();
        if (server) server->stop();
        engine::Settings::shared().clear();
        engine::Log::setEcho(true);
    }

    // Starts the app afresh on the same device directory. The old engine is destroyed before the
    // new one is made, so two never share the directory, and the three component pointers are
    // looked up again because the old ones died with their engine. The counters, fills and
    // captured log lines are left as they were, so a test that boots twice adds up over both runs
    // unless it resets them.
    void boot(engine::NetworkReachability network = engine::NetworkReachability::ViaLocalAreaNetwork) {
        engine.reset();
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        engine->application().setInternetReachability(network);
        BootScene::load(*engine);
        popup = find<PopupController>();
        splash = find<SplashController>();
        scenes = find<SceneController>();
    }

    // Looks only at the scene's START_UP object and gives null when that object is absent.
    template <class T>
    T* find() {
        engine::GameObject* startUp = engine->find(std::string(BootScene::START_UP));
        return startUp ? startUp->getComponent<T>() : nullptr;
    }

    // Runs until the condition holds, answering the size question with confirm.
    bool runAnswering(const std::function<bool()>& done) {
        // The lambda is polled while the engine runs. It counts a question each time it finds the
        // panel open, so the count is right only because the click closes the panel before the
        // next poll. The condition is tested last and sees the state after the click.
        return engine->runUntil(
            [&] {
                if (popup->m_ConfirmCancelBackground->activeSelf()) {
                    ++questions;
                    questionText = popup->m_ConfirmCancelText->text();
                    popup->m_ConfirmButton->click();
                }
                if (popup->m_ProgressBackground->activeSelf()) fills.push_back(popup->m_ProgressImage->fillAmount());
                return done();
            },
            30.0);
    }
    bool runUntilActive(const std::string& scene) {
        return runAnswering([&] {
            // With no scene active the pointer is null, which counts as not there yet.
            const engine::Scene* active = engine->scenes().activeScene();
            return active && active->name() == scene;
        });
    }

    // Atomic, so that the count holds even if the server reports a request from a thread other
    // than the one reading it.
    std::atomic<int> requests{0};
    std::unique_ptr<sampleserver::SampleServer> server;
    // Declared before the engine, which is built on its path, so the directory is removed only
    // after the engine is gone.
    testsupport::TempDir device{"boot-scene"};
    std::unique_ptr<engine::Engine> engine;
    PopupController* popup = nullptr;
    SplashController* splash = nullptr;
    SceneController* scenes = nullptr;
    int questions = 0;
    std::string questionText;
    // The fill amounts seen by polls that found the progress panel open. It stays empty when the
    // panel was never seen open.
    std::vector<float> fills;
};

TEST_F(BootSceneTest, AFreshDeviceAsksTheSizeDownloadsAndOpensTheInitialScene) {
    boot();
    ASSERT_TRUE(popup && splash && scenes);
    ASSERT_TRUE(runUntilActive("CityWalkHome"));
    EXPECT_EQ(questions, 1);
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for the prefix.
    EXPECT_EQ(questionText.rfind("Download grootte: ", 0), 0u) << questionText;
    EXPECT_NE(questionText.find(" MB"), std::string::npos);
    EXPECT_TRUE(splash->m_Initialised);
    EXPECT_FALSE(scenes->m_TransitionCanvas->activeSelf());
    EXPECT_FALSE(popup->m_ProgressBackground->activeSelf());
    EXPECT_EQ(SceneController::m_CurrentScene(), "CityWalkHome");
    EXPECT_TRUE(logged("[ApplicationController] App initialisation successfull"));

    // The next start has everything: no question.
    questions = 0;
    boot();
    ASSERT_TRUE(runUntilActive("CityWalkHome"));
    EXPECT_EQ(questions, 0);

    // A scene that does not load ends the transition; the scene shown before was unloaded,
    // so the boot scene is the one left active.
    splash->startRoutine(scenes->LoadScene("NoSuchScene", true));
    // The load runs as a routine on the splash component, and its failure is seen in the log, so
    // the wait is for that line.
    ASSERT_TRUE(engine->runUntil([&] { return logged("Scene NoSuchScene could not be loaded"); }, 10.0));
    EXPECT_FALSE(scenes->m_TransitionCanvas->activeSelf());
    EXPECT_FALSE(scenes->m_ControlCamera->gameObject()->activeSelf());
    EXPECT_EQ(engine->scenes().activeScene()->name(), BootScene::NAME);
}

TEST_F(BootSceneTest, OfflineTheStoredCopiesOfAnOnlineBootOpenTheScene) {
    boot();
    ASSERT_TRUE(runUntilActive("CityWalkHome"));
    // Requests are counted over the whole test, so the total after the online boot must still be
    // the same after the offline one.
    const int online = requests;
    boot(engine::NetworkReachability::NotReachable);
    ASSERT_TRUE(runUntilActive("CityWalkHome"));
    EXPECT_EQ(questions, 1) << "asked once, online";
    EXPECT_EQ(requests, online);
}

TEST_F(BootSceneTest, AFreshDeviceOpensTheSceneFromTheSlipstreamCopyAlone) {
    // The copy has to be in the device's assets folder before the boot, as this is the only
    // content the device will have.
    std::filesystem::copy(QUON_SAMPLE_SLIPSTREAM_DIR, device.path() / "assets", std::filesystem::copy_options::recursive);
    boot(engine::NetworkReachability::NotReachable);
    ASSERT_TRUE(runUntilActive("CityWalkHome"));
    EXPECT_EQ(questions, 0);
    // The server is running during this test, so a count of 0 shows that nothing was asked of it.
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(logged("Got offline manifest from slipstream"));
}

TEST_F(BootSceneTest, OfflineWithNeitherStoredCopiesNorSlipstreamTheSplashStays) {
    boot(engine::NetworkReachability::NotReachable);
    ASSERT_TRUE(engine->runUntil([&] { return logged("[ApplicationController] Initialisation failed"); }, 20.0));
    EXPECT_FALSE(splash->m_Initialised);
    EXPECT_EQ(engine->scenes().activeScene()->name(), BootScene::NAME);
}

TEST_F(BootSceneTest, WithoutCachingAnUncachedInitialSceneDoesNotOpen) {
    // Overrides are set before boot, so that they are in force when the scene is loaded and its
    // components start.
    engine::Settings::shared().setOverride(BootScene::CACHE_SETTING, "false");
    boot();
    EXPECT_TRUE(engine->runUntil([&] { return logged("Project CityWalkHome not loaded"); }, 20.0));
    EXPECT_TRUE(logged("Not caching any projects"));
    EXPECT_EQ(questions, 0);
    // Searches the loaded scenes, not just the active one, so a scene loaded in the background
    // would be noticed too.
    EXPECT_EQ(engine->scenes().findLoaded("CityWalkHome"), nullptr);
}

TEST_F(BootSceneTest, WithoutSizeVerificationNothingIsAskedAndTheHiddenFillMoves) {
    engine::Settings::shared().setOverride(BootScene::CONFIRM_SETTING, "false");
    boot();
    float lastFill = 0.0f;
    // The listener is added after boot has created the component and before the engine runs, so no
    // progress report is missed. It reads the fill itself, because fills records values only while
    // the panel is open.
    auto* application = find<ApplicationController>();
    application->m_OnDownloadProgressUpdated->addListener(
        [&](int) { lastFill = popup->m_ProgressImage->fillAmount(); });
    ASSERT_TRUE(runUntilActive("CityWalkHome"));
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(fills.empty()) << "the progress panel opens only after a confirmed question";
    EXPECT_GT(lastFill, 0.0f) << "the hidden panel's fill follows the progress";
}

TEST_F(BootSceneTest, AnInitialSceneNoProjectHoldsStopsWithAnError) {
    engine::Settings::shared().setOverride(BootScene::SCENE_SETTING, "NoSuchScene");
    boot();
    EXPECT_TRUE(runAnswering([&] { return logged("No project holds the scene NoSuchScene"); }));
    // Initialisation and opening the scene are separate outcomes: the first has succeeded although
    // no project holds the scene asked for.
    EXPECT_TRUE(splash->m_Initialised);
}

TEST_F(BootSceneTest, AThemeDelimiterMatchingNothingDownloadsNothingAndCompletes) {
    engine::Settings::shared().setOverride(BootScene::THEME_SETTING, "no-such-template");
    boot();
    EXPECT_TRUE(engine->runUntil([&] { return splash->m_Initialised; }, 20.0));
    EXPECT_EQ(questions, 0);
}

TEST_F(BootSceneTest, TheRootSceneKnowsTheAppsProjectsWithoutDownloadingThem) {
    // This test sets up the engine itself because boot would load the other scene. For the same
    // reason find is of no use here: the controller sits on the GAME_CONTROL object.
    engine = std::make_unique<engine::Engine>(device.path());
    engine->useRealClock(true);
    engine->application().setInternetReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    RootScene::load(*engine);
    auto* application =
        engine->find(std::string(RootScene::GAME_CONTROL))->getComponent<ApplicationController>();
    ASSERT_NE(application, nullptr);
    bool completed = false;
    // The flag takes the reported result, so a failed initialisation leaves it false and the wait
    // below runs out.
    application->m_OnInitialisationCompleted->addListener([&](bool ok) { completed = ok; });
    ASSERT_TRUE(engine->runUntil([&] { return completed; }, 20.0));
    ASSERT_TRUE(application->m_LoadedApplication);
    EXPECT_NE(application->m_LoadedApplication->GetProjectWithScene("CityWalkHome"), nullptr);
    EXPECT_TRUE(logged("Not caching any projects"));
}

TEST(StartUpPopupTest, StylesShowTheirPanelsAndButtons) {
    testsupport::TempDir device{"boot-popup"};
    engine::Engine engine(device.path());
    engine::Log::setEcho(false);
    engine::Log::clearCaptured();
    BootScene::load(engine);
    auto* popup = engine.find(std::string(BootScene::START_UP))->getComponent<PopupController>();
    int answers = 0;
    // Starts as true so that the false given by the cancel button is a visible change.
    bool lastAnswer = true;
    auto record = [&](bool a) {
        ++answers;
        lastAnswer = a;
    };

    popup->ShowStyledPopup(NT::Samples::PopupStyle::ConfirmCancel, "Zeker?", record);
    EXPECT_TRUE(popup->m_ConfirmCancelBackground->activeSelf());
    EXPECT_TRUE(popup->m_CancelButton->gameObject()->activeSelf());
    EXPECT_EQ(popup->m_ConfirmCancelText->text(), "Zeker?");
    popup->m_CancelButton->click();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(lastAnswer);
    EXPECT_FALSE(popup->m_ConfirmCancelBackground->activeSelf());

    // A null callback is allowed. It also replaces the earlier one, so the confirm click below
    // closes the question without reaching record.
    popup->ShowStyledPopup(NT::Samples::PopupStyle::Confirm, "Ok?", nullptr);
    EXPECT_FALSE(popup->m_CancelButton->gameObject()->activeSelf());
    popup->m_ConfirmButton->click();
    EXPECT_EQ(answers, 1) << "the earlier listener was replaced";

    popup->ShowStyledPopup(NT::Samples::PopupStyle::ProgressCancelable, "0%", record);
    EXPECT_TRUE(popup->m_ProgressBackground->activeSelf());
    // The percentage is divided by 100, so 37 gives a fill of 0.37. An empty text leaves the label
    // as it was, which is why it still reads 0%.
    popup->UpdateProgress(37, "");
    EXPECT_FLOAT_EQ(popup->m_ProgressImage->fillAmount(), 0.37f);
    EXPECT_EQ(popup->m_ProgressText->text(), "0%");
    popup->UpdateProgress(50, "50%");
    EXPECT_EQ(popup->m_ProgressText->text(), "50%");
    // Cancelling answers through the callback, closes the panel and puts the fill back to 0, so
    // the next progress popup starts empty.
    popup->m_CancelProgressButton->click();
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(popup->m_ProgressBackground->activeSelf());
    EXPECT_FLOAT_EQ(popup->m_ProgressImage->fillAmount(), 0.0f);

    popup->ShowStyledPopup(NT::Samples::PopupStyle::Notification, "x", record);
    EXPECT_TRUE(logged("Popupstyle not yet implemented"));
    engine::Log::setEcho(true);
}

// Each {0} is replaced, however often it occurs, and other markers are kept: with 5, both ends of
// the second template change while {1} stays. A template without the marker comes back unchanged.
TEST(SplashTemplateTest, FillReplacesOnlyTheMarker) {
    EXPECT_EQ(SplashController::Fill("Download grootte: {0} MB", "12"), "Download grootte: 12 MB");
    EXPECT_EQ(SplashController::Fill("{0}% {1} {0}", "5"), "5% {1} 5");
    EXPECT_EQ(SplashController::Fill("no marker", "5"), "no marker");
}

}  // namespace
