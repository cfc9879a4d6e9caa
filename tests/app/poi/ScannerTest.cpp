/*
 * Drives the scanner button from a tap to an opened scene, with a real engine, a local sample
 * server and a temporary device folder. Each run builds a new engine over the same folder, so a
 * project downloaded in one run can be found in the next. A tap moves the scanner through
 * Downloading and Loading to Opened, Failed or Aborted, and the tests read the outcome from the
 * stage, the popups, the log and the scene names pushed through the event. The pointers to scanner
 * and application belong to the engine of the latest run, so a test calls run before it taps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/poi/ImagetargetsEnabler.h"
#include "app/poi/PrintMediaInterface.h"
#include "app/poi/VuforiaAutoFocus.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/ContentComponents.h"
#include "app/scenes/PopupLayer.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/ScannerButtonLayer.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/PopupController.h"
#include "app/startup/ApplicationController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/PackageWriter.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/ProjectApi.h"
#include "networkingtoolkit/ProjectFacade.h"
#include "platform/marker/MarkerBehaviour.h"
#include "platform/marker/MarkerRuntime.h"
#include "tests/app/startup/SampleProjectServer.h"
#include "tests/support/TempDir.h"
#include "tools/sample-server/lib/SampleServer.h"
#include "utilities/GameEvent.h"

namespace {

namespace NT = RerivavOveda::NetworkingToolkit;
using Stage = ImagetargetsEnabler::Stage;

constexpr const char* BUNDLE = "com.havenstad.citywalks";

// The main screen's scanner button on a device against the sample server's apps/projects
// service and bucket, with the project delivery and the popups as the root scene has them.
class ScannerTest : public ::testing::Test {
protected:
    // The log capture and the settings are shared by the whole process. The capture is emptied
    // here because the tests search it with Log::contains and would otherwise match lines from an
    // earlier test.
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        startServer();
        ContentComponents::registerAll();
    }
    // Also called in the middle of a test to replace a stopped server. The assertion only leaves
    // this helper, not the test that called it.
    void startServer() {
        std::string error;
        server = apptest::startSampleProjectServer([](const std::string&) {}, error);
        ASSERT_TRUE(server) << error;
    }
    // The engine goes first, while the server, the event and the pushed list it may still use are
    // alive. The server is null if its start failed, hence the check.
    void TearDown() override {
        running.reset();
        if (server) server->stop();
        engine::Settings::shared().clear();
        engine::Log::setEcho(true);
    }

    // An app run on the device: the scanner button, the project delivery and the popups.
    void run(bool online, bool feature = true, bool withController = true) {
        // The old engine is destroyed before the new one opens the same device folder, so two
        // engines never share it. What the old one stored there stays, which is how the tests
        // reach the cached state.
        running.reset();
        running = std::make_unique<engine::Engine>(device.path());
        running->useFixedClock();
        running->application().setIdentifier(BUNDLE);
        // Only the reported reachability changes. An offline run leaves the server running, so a
        // refusal to download comes from this value and not from a dead connection.
        running->application().setInternetReachability(online ? engine::NetworkReachability::ViaLocalAreaNetwork
                                                               : engine::NetworkReachability::NotReachable);
        auto container = std::make_shared<QuonContainer>(std::string(RootScene::CONTAINER));
        // The optional feature with the slug "scanner" decides whether the button is active;
        // without it retailersButton is switched off.
        if (feature) container->serverApp->optional_features.push_back(OptionalFeature{.slug = "scanner"});
        running->resources().add(std::string(RootScene::CONTAINER), container);
        push = std::make_shared<Generics::Events::GameEvent>(std::string(RootScene::PUSH_EVENT));
        running->resources().add(std::string(RootScene::PUSH_EVENT), push);
        pushed.clear();
        {
            // The braces end the batch once every component has been added and its fields are set,
            // and before the first step. Taking the batch away would let components wake before
            // m_NetworkManager or the event listener's Event is filled in.
            auto batch = running->beginAwakeBatch();
            engine::GameObject* control = running->createGameObject("GameControl");
            control->addComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
            auto* caching = control->addComponent<NT::Facades::CachingFacade>();
            auto* projects = BootScene::addProjectDelivery(*control, *caching);
            if (withController) {
                application = control->addComponent<NT::Samples::ApplicationController>();
                application->m_NetworkManager = projects;
                application->m_ApplicationConfig = projects->m_ApplicationConfiguration;
                application->m_CacheProjects = false;
            }
            progress = std::make_shared<Generics::Variables::FloatVariable>("DownloadProgress");
            PopupLayer::build(*running, progress);
            auto* listener = control->addComponent<Generics::Events::GameEventListener>();
            listener->Event = push;
            // Records the scene name the scanner raises instead of opening the scene, so a test
            // can check both the name and that it came exactly once.
            listener->StringResponse.addPersistentListener([this](const std::string& scene) { pushed.push_back(scene); });
            scanner = ScannerButtonLayer::build(*running);
        }
        running->step();
        if (withController) {
            // A tap looks for the project in the loaded application, so the run waits for it, for
            // at most 3000 steps. Without a controller nothing would ever load, and the wait is
            // skipped.
            ASSERT_TRUE(running->stepUntil([&] { return application->m_LoadedApplication != nullptr; }, 3000));
        }
    }
    void tap() { scanner->retailersButton->getComponent<engine::Button>()->click(); }
    // True as soon as the scanner is neither downloading nor loading, which includes Failed and
    // Aborted as well as Opened. Callers therefore check the stage afterwards. False means the
    // 3000 steps ran out.
    bool settle() {
        return running->stepUntil(
            [&] { return scanner->stage() != Stage::Downloading && scanner->stage() != Stage::Loading; }, 3000);
    }
    // Takes a pointer to a PopupController member, so one helper serves each dialog. A dialog that
    // is unset, or hidden through a parent, counts as closed.
    bool dialogOpen(engine::Ref<engine::GameObject> PopupController::*dialog) const {
        const engine::Ref<engine::GameObject>& d = PopupController::instance.get()->*dialog;
        return d && d->activeInHierarchy();
    }
    // Gives the text of the dismissable popup, or an empty string while it is closed, so comparing
    // with "" is how the tests check that no message shows.
    std::string message() const {
        auto& dialog = PopupController::instance->DismissableDialog;
        if (!dialog || !dialog->activeInHierarchy()) return "";
        return dialog->findDescendant("Message")->getComponent<engine::TextLabel>()->text();
    }

    // Declared first and so destroyed last, after the server and the engine that work with the
    // folder.
    testsupport::TempDir device{"quon-scanner"};
    std::unique_ptr<sampleserver::SampleServer> server;
    std::unique_ptr<engine::Engine> running;
    NT::Samples::ApplicationController* application = nullptr;
    ImagetargetsEnabler* scanner = nullptr;
    std::shared_ptr<Generics::Events::GameEvent> push;
    std::shared_ptr<Generics::Variables::FloatVariable> progress;
    std::vector<std::string> pushed;
};

TEST_F(ScannerTest, OnlineTheProjectIsDownloadedWithProgressLoadedAndOpenedThenOpensFromTheDeviceAlsoOffline) {
    run(true);
    ASSERT_TRUE(scanner->retailersButton->activeSelf());
    std::vector<float> fills;
    tap();
    EXPECT_EQ(scanner->stage(), Stage::Downloading);
    EXPECT_TRUE(dialogOpen(&PopupController::DownloadProgressDialog));
    // The fill is sampled before the stage is tested, so the step that ends the download still
    // adds its value. Only changes are kept: fills of 0, 0, 0.5, 1 would be stored as 0, 0.5, 1.
    // That makes the last entry the final fill and more than one entry proof of visible progress.
    running->stepUntil([&] {
        if (fills.empty() || fills.back() != scanner->m_Image->fillAmount()) fills.push_back(scanner->m_Image->fillAmount());
        return scanner->stage() != Stage::Downloading;
    }, 3000);
    ASSERT_TRUE(settle());
    ASSERT_EQ(scanner->stage(), Stage::Opened) << message();
    EXPECT_EQ(fills.back(), 1.0f) << "the fill is progress / 100";
    EXPECT_GT(fills.size(), 1u);
    EXPECT_EQ(pushed, std::vector<std::string>{BUNDLE});
    EXPECT_TRUE(engine::ContentPackage::findWithScene(*running, BUNDLE)) << "the project's scene is there to open";
    EXPECT_TRUE(platform::MarkerRuntime::of(*running).isInitialized());
    EXPECT_FALSE(dialogOpen(&PopupController::DownloadProgressDialog));
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(engine::Log::contains("Going to download"));

    // Both passes use the project that the first download left in the device folder. The stage is
    // read straight after the tap, before any step, so Loading there shows that the download was
    // skipped and not merely quick.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "cached, online" : "cached, offline");
        run(online);
        tap();
        EXPECT_EQ(scanner->stage(), Stage::Loading) << "no download";
        EXPECT_FALSE(dialogOpen(&PopupController::DownloadProgressDialog));
        ASSERT_TRUE(settle());
        EXPECT_EQ(scanner->stage(), Stage::Opened);
        EXPECT_EQ(pushed, std::vector<std::string>{BUNDLE});
        EXPECT_EQ(message(), "");
    }
}

TEST_F(ScannerTest, OfflineWithoutTheProjectOnlyTheInternetPopupShows) {
    run(true);  // the start-up's stored copies, without the scanner
    run(false);
    tap();
    EXPECT_EQ(scanner->stage(), Stage::Failed);
    EXPECT_FALSE(dialogOpen(&PopupController::DownloadProgressDialog));
    EXPECT_EQ(message(), ImagetargetsEnabler::NO_INTERNET);
    // The failure is already set when the tap returns. The extra steps give a late push the chance
    // to appear before the list is checked.
    running->step(5);
    EXPECT_TRUE(pushed.empty());
}

TEST_F(ScannerTest, AnAbortedDownloadKeepsTheProjectButNeitherLoadsNorOpensIt) {
    run(true);
    tap();
    // Pressed before any step has run, so the abort lands while the stage is still Downloading.
    PopupController::instance->abortButton->click();
    EXPECT_EQ(scanner->stage(), Stage::Aborted);
    EXPECT_FALSE(dialogOpen(&PopupController::DownloadProgressDialog));
    auto* provider = NT::Providers::ProjectFacade::Instance();
    // Taken as a copy, since the lambda below asks about it over many steps. The dereference
    // relies on the sample data holding a project with this scene.
    auto project = *application->m_LoadedApplication->GetProjectWithScene(BUNDLE);
    ASSERT_TRUE(running->stepUntil([&] { return provider->IsProjectCached(project); }, 3000)) << "the download goes on";
    // Caching is finished by now; ten more steps would bring out a load or push that the abort had
    // failed to hold back.
    running->step(10);
    EXPECT_TRUE(pushed.empty());
    EXPECT_FALSE(engine::ContentPackage::findWithScene(*running, BUNDLE)) << "not loaded";
    EXPECT_EQ(message(), "");

    tap();  // the next tap opens the kept project at once
    ASSERT_TRUE(settle());
    EXPECT_EQ(pushed, std::vector<std::string>{BUNDLE});
}

TEST_F(ScannerTest, FailedDownloadsAndLoadsEndInTheirPopups) {
    // The bucket goes away after the start-up: the download fails.
    run(true);
    // Stopped only after run has loaded the application, so the project is known and just its
    // download can fail.
    server->stop();
    tap();
    ASSERT_TRUE(settle());
    EXPECT_EQ(scanner->stage(), Stage::Failed);
    EXPECT_EQ(message(), ImagetargetsEnabler::DOWNLOAD_FAILED);
    EXPECT_FALSE(dialogOpen(&PopupController::DownloadProgressDialog));
    startServer();

    // Another version of the scanner package is loaded already: the load is refused.
    run(true);
    // Lies next to the device folder, not in it, so the app's own storage is untouched. The
    // folder's cleanup does not cover it, hence the remove_all below.
    const std::filesystem::path source = device.path().parent_path() / (device.path().filename().string() + "-other");
    std::filesystem::create_directories(source / "scenes");
    // The package takes the same name as the scanner's but holds a different scene, which is what
    // makes the two clash. Each stream is a temporary that closes at the end of its statement, so
    // the files are complete before pack reads them.
    std::ofstream(source / "package.json") << R"({"name": "com.havenstad.citywalks"})";
    std::ofstream(source / "scenes" / "Other.json") << R"({"roots": [{"name": "Other"}]})";
    std::string error;
    ASSERT_TRUE(engine::PackageWriter::pack(source, source / "other.pkg", &error)) << error;
    ASSERT_TRUE(engine::ContentPackage::loadFromFile(*running, source / "other.pkg", &error)) << error;
    std::filesystem::remove_all(source);
    tap();
    ASSERT_TRUE(settle());
    EXPECT_EQ(scanner->stage(), Stage::Failed);
    EXPECT_EQ(message(), ImagetargetsEnabler::LOAD_FAILED);
    EXPECT_TRUE(pushed.empty());
}

TEST_F(ScannerTest, WithoutTheAppsProjectsOrTheFeatureThereIsNoScanner) {
    run(true, false);
    EXPECT_FALSE(scanner->retailersButton->activeSelf()) << "no feature, no button";

    run(true, true, false);
    tap();
    EXPECT_EQ(message(), ImagetargetsEnabler::LOAD_FAILED) << "no application controller";
    EXPECT_TRUE(engine::Log::contains("No application controller", engine::LogLevel::Error));

    // Drops the errors of the runs before, so the check below can only match what this run logs.
    engine::Log::clearCaptured();
    run(true);
    // Changed after the application has loaded, so the project list is there but none of its
    // projects holds a scene of this name. The tap fails at once, with no steps needed.
    running->application().setIdentifier("com.havenstad.other");
    tap();
    EXPECT_EQ(message(), ImagetargetsEnabler::LOAD_FAILED) << "no project with the app's scene";
    EXPECT_TRUE(engine::Log::contains("No project holds the scene com.havenstad.other", engine::LogLevel::Error));
    EXPECT_TRUE(pushed.empty());

    // Leaving the screen closes the popup.
    scanner->setEnabled(false);
    EXPECT_EQ(message(), "");
}

TEST_F(ScannerTest, TheScannerSceneAsksToBeClosedAndKeepsItsCameraInContinuousFocus) {
    run(true);
    tap();
    ASSERT_TRUE(settle());
    ASSERT_EQ(scanner->stage(), Stage::Opened);
    // Without the root scene's event asset, closing raises nothing.
    auto opening = running->scenes().loadAsync(BUNDLE);
    ASSERT_TRUE(running->stepUntil([&] { return opening->isDone(); }, 10));
    running->step(2);
    auto* exit = running->findObjectOfType<PrintMediaInterface>();
    ASSERT_TRUE(exit);
    EXPECT_FALSE(exit->m_ExitEvent);
    EXPECT_TRUE(engine::Log::contains("No event asset OnExitScanner", engine::LogLevel::Warning));
    // m_ExitEvent is null here; the call must simply return.
    exit->OnExitScanner();

    platform::MarkerRuntime& marker = platform::MarkerRuntime::of(*running);
    EXPECT_TRUE(marker.isEnabled());
    EXPECT_EQ(marker.focusMode(), platform::MarkerRuntime::FocusMode::ContinuousAuto);
    EXPECT_TRUE(engine::Log::contains("enabling focus"));
    // While paused, setFocusMode returns false and Macro is not kept, so resuming brings back
    // ContinuousAuto.
    marker.setPaused(true);
    EXPECT_FALSE(marker.setFocusMode(platform::MarkerRuntime::FocusMode::Macro)) << "no focus while paused";
    marker.setPaused(false);
    EXPECT_EQ(marker.focusMode(), platform::MarkerRuntime::FocusMode::ContinuousAuto) << "set again on resume";

    // With the asset the close raises it.
    auto event = std::make_shared<RerivavOveda::Utilities::SOArchitecture::Events::GameEvent>(
        std::string(PrintMediaInterface::EXIT_EVENT));
    running->resources().add(std::string(PrintMediaInterface::EXIT_EVENT), event);
    // The first component looked for the asset before it was registered, so a new one is made. The
    // comparison is of pointers: it must hold the very event that was registered, not another of
    // the same name.
    auto* again = running->createGameObject("Exit")->addComponent<PrintMediaInterface>();
    running->step();
    EXPECT_EQ(again->m_ExitEvent, event);
}

}  // namespace
