/*
 * Taps the scanner button of the main screen and follows the enabler's stage until the scanner
 * scene is open or the attempt has ended. The service settings are overridden first, then the
 * session opens, the projects are awaited, the button is clicked and the stage is polled. Each
 * wait runs the engine through the session, so the polled objects move on between checks. With
 * --close the run goes on to leave the scanner and waits for the scene to drop off the switcher's
 * stack.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <string>

#include "app/poi/ImagetargetsEnabler.h"
#include "app/poi/PrintMediaInterface.h"
#include "app/route/records/OptionalFeature.h"
#include "app/scenes/ScannerButtonLayer.h"
#include "app/screens/navigation/SceneSwitcher.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "networkingtoolkit/ProjectApi.h"
#include "platform/marker/MarkerRuntime.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

namespace {

namespace NT = RerivavOveda::NetworkingToolkit;

// Goes by the scene's name among the loaded scenes; an empty list gives false.
bool sceneLoaded(engine::Engine& engine, const std::string& name) {
    for (engine::Scene* scene : engine.scenes().loadedScenes()) {
        if (scene->name() == name) return true;
    }
    return false;
}

}  // namespace

// quon scanner: the main screen's print-media scanner button tapped: the project's download
// with its progress (when it is not on the device), its load, the marker SDK's start and
// the scanner scene opened, or the popup that says why not; --close then leaves the
// scanner through its exit interface.
class ScannerCommand : public QuonCommand {
public:
    std::string name() const override { return "scanner"; }
    std::string description() const override { return "tap the print-media scanner button: download, load and open it"; }
    void configure(CLI::App& command) override {
        command.add_option("--apps-api", appsApi_, "apps/projects API root (ends in /api)");
        command.add_option("--storage", storage_, "storage base URL (ends in /)");
        command.add_flag("--close", close_, "close the scanner again through its exit interface");
    }
    int run(const CommandContext&) override {
        auto& settings = engine::Settings::shared();
        // The overrides go in before the base URL is tested and before the session opens, so both
        // see the same addresses. An option left out keeps the value of the settings.
        if (!appsApi_.empty()) settings.setOverride(NT::Classes::ProjectApi::API_URL_SETTING, appsApi_);
        if (!storage_.empty()) settings.setOverride(NT::Classes::ProjectApi::STORAGE_BASE_SETTING, storage_);
        // Tests the resolved address and not the option, so an address from the settings or the
        // environment does as well as --apps-api.
        if (NT::Classes::ProjectApi::ApiBaseUrl().empty()) {
            fmt::print(stderr, "quon: the scanner is a project of the apps/projects service: give --apps-api URL, set "
                               "apps.api_url or QUON_APPS_API_URL\n");
            return EXIT_USAGE;
        }
        int status = EXIT_OK;
        auto session = Commands::openedSession(&status);
        if (!session) return status;
        engine::Engine& engine = session->engine();
        ImagetargetsEnabler* scanner = nullptr;
        // The projects come beside the route app's start-up; a service that fails to answer
        // leaves them out, which the tap then reports.
        const double since = engine.time().unscaledTime;
        session->runUntil([&] {
            engine::GameObject* canvas = engine.find(std::string(ScannerButtonLayer::CANVAS));
            scanner = canvas ? canvas->getComponent<ImagetargetsEnabler>() : nullptr;
            // Reset on every poll; the chain of tests lets the canvas, the controller and the
            // project appear in later frames.
            const bool loaded = scanner && scanner->m_Controller && scanner->m_Controller->m_LoadedApplication;
            // The time limit counts only once the scanner is found. If it turns up after 2 seconds
            // and no project loads, the wait ends just past 15 seconds from the start mark, not
            // 17.
            return loaded || (scanner && engine.time().unscaledTime - since > PROJECTS_WAIT_SECONDS);
        });
        if (!scanner) {
            fmt::print(stderr, "quon: the main screen did not open\n");
            return EXIT_FAILURE_;
        }
        // A button that is missing and one that is switched off are reported alike. This has to be
        // settled before the click below, which uses the button directly.
        if (!scanner->retailersButton || !scanner->retailersButton->activeSelf()) {
            fmt::print("Scanner button: hidden (the app has no feature \"{}\")\n", OptionalFeature::PRINT_MEDIA);
            return EXIT_FAILURE_;
        }
        fmt::print("Scanner button: shown\n");
        // Only a note: the tap still goes ahead, so that the app's own answer to missing projects
        // is what shows.
        if (!scanner->m_Controller || !scanner->m_Controller->m_LoadedApplication) {
            fmt::print(stderr, "quon: note: the app's projects did not load\n");
        }

        scanner->retailersButton->getComponent<engine::Button>()->click();
        using Stage = ImagetargetsEnabler::Stage;
        // The stage is read straight after the click, before another frame runs, so the line
        // appears only if the click itself began a download.
        if (scanner->stage() == Stage::Downloading) fmt::print("Downloading the scanner project\n");
        const std::string scene = engine.application().identifier();
        session->runUntil([&] {
            const Stage stage = scanner->stage();
            // Failed and Aborted end the wait at once. Opened is not enough alone: the scene must
            // also be in the loaded list, since the lines below report it as open.
            return stage == Stage::Failed || stage == Stage::Aborted || (stage == Stage::Opened && sceneLoaded(engine, scene));
        });
        // Let the presenter show the last popup.
        int frames = 0;
        // The condition turns true on its fourth check, which leaves the engine a few frames in
        // between.
        session->runUntil([&] { return ++frames > 3; });
        // A wait that ends in an unfinished stage counts as not opened too.
        if (scanner->stage() != Stage::Opened) {
            fmt::print("Scanner not opened\n");
            return EXIT_FAILURE_;
        }
        const platform::MarkerRuntime& marker = platform::MarkerRuntime::of(engine);
        fmt::print("Loaded the scanner project; scene {} open\n", scene);
        fmt::print("Marker SDK: {}, focus {}\n", marker.isEnabled() ? "running" : "not running",
                   platform::MarkerRuntime::focusModeName(marker.focusMode()));
        if (!close_) return EXIT_OK;

        auto* exit = engine.findObjectOfType<PrintMediaInterface>();
        if (!exit) {
            fmt::print(stderr, "quon: the scanner scene has no exit interface\n");
            return EXIT_FAILURE_;
        }
        exit->OnExitScanner();
        auto* switcher = engine.findObjectOfType<SceneSwitcher>();
        // The scanner's scene is the application identifier, and the scanner is left once that
        // name is no longer on top of the stack. Emptiness is tested before back(), which needs at
        // least one entry. Without a switcher the wait ends at once and the line below prints "?".
        session->runUntil([&] { return !switcher || (switcher->stack.empty() || switcher->stack.back() != scene); });
        fmt::print("Scanner closed; back on {}\n", switcher && !switcher->stack.empty() ? switcher->stack.back() : "?");
        return EXIT_OK;
    }

private:
    // Measured in unscaled engine time, so a changed time scale does not stretch or shorten it.
    static constexpr double PROJECTS_WAIT_SECONDS = 15.0;

    std::string appsApi_;
    std::string storage_;
    bool close_ = false;
};

QUON_COMMAND(ScannerCommand, 50)

}  // namespace quoncli
