/*
 * Defines the boot command, which runs the project start-up on a device. Options from the command
 * line are first written over the settings, then the session options and the API address are read
 * and checked, then an optional assets folder is copied into the device, and at last BootRun does
 * the work and supplies the exit status. That order matters: the checks must see the overrides,
 * and the start-up must find the copied assets.
 */
#include <CLI/CLI.hpp>

#include <filesystem>

#include <fmt/format.h>

#include "app/scenes/BootScene.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/ProjectApi.h"
#include "tools/quon/BootRun.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

namespace NT = RerivavOveda::NetworkingToolkit;

// quon boot: the project start-up's boot scene until the initial project scene opens or
// the sequence ends.
class BootCommand : public QuonCommand {
public:
    std::string name() const override { return "boot"; }
    std::string description() const override {
        return "run the project start-up: app manifest, projects, build manifest, missing packages, initial scene";
    }
    void configure(CLI::App& command) override {
        command.add_option("--apps-api", appsApi_, "apps/projects API root (ends in /api)");
        command.add_option("--apps-token", appsToken_, "apps/projects API access token");
        command.add_option("--storage", storage_, "storage base URL (ends in /)");
        command.add_option("--app", app_, "the app's identifier on the apps/projects service");
        command.add_option("--app-version", version_, "the app's content version");
        command.add_option("--scene", scene_, "the initial project scene");
        command.add_option("--theme", theme_, "download only the projects of this template at start");
        // Checked while the command line is parsed, so a path that is no directory is refused
        // before run is called.
        command.add_option("--slipstream", slipstream_,
                           "a read-only assets folder with the build's slipstream copy, installed into the device")
            ->check(CLI::ExistingDirectory);
        command.add_flag("--no-cache", noCache_, "download no missing project at start");
        command.add_flag("--no-confirm", noConfirm_, "download without asking about the size");
        command.add_flag("-y,--yes", yes_, "confirm the download question");
        command.add_flag("--json", json_, "print one JSON document");
    }

    int run(const CommandContext&) override {
        applySettings();
        std::string error;
        auto options = SessionOptions::fromSettings(&error);
        if (!options) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_USAGE;
        }
        if (NT::Classes::ProjectApi::ApiBaseUrl().empty()) {
            fmt::print(stderr, "quon: no apps/projects API is set: give --apps-api URL, set apps.api_url or "
                               "QUON_APPS_API_URL\n");
            return EXIT_USAGE;
        }
        if (NT::Classes::ProjectApi::StorageBase().empty()) {
            fmt::print(stderr, "quon: note: no storage base is set (--storage, storage.base_url): only the slipstream "
                               "copy can provide the projects\n");
        }
        // Comes after the checks, so a missing API address ends the command with nothing copied;
        // without --slipstream the copy is not tried at all.
        if (!slipstream_.empty() && !installSlipstream(options->device)) return EXIT_FAILURE_;
        BootRun boot;
        boot.yes = yes_;
        boot.json = json_;
        return boot.run(*options);
    }

private:
    void applySettings() {
        auto& settings = engine::Settings::shared();
        // An empty text means the option was not given, so the setting keeps the value it has from
        // elsewhere; an option can therefore replace a setting but not clear it.
        auto set = [&](std::string_view key, const std::string& value) {
            if (!value.empty()) settings.setOverride(key, value);
        };
        set(NT::Classes::ProjectApi::API_URL_SETTING, appsApi_);
        set(NT::Classes::ProjectApi::ACCESS_TOKEN_SETTING, appsToken_);
        set(NT::Classes::ProjectApi::STORAGE_BASE_SETTING, storage_);
        set(BootScene::APP_SETTING, app_);
        set(BootScene::VERSION_SETTING, version_);
        set(BootScene::SCENE_SETTING, scene_);
        set(BootScene::THEME_SETTING, theme_);
        // The flags work one way only: they switch a setting to false, and without them whatever
        // is configured stays in force.
        if (noCache_) settings.setOverride(BootScene::CACHE_SETTING, "false");
        if (noConfirm_) settings.setOverride(BootScene::CONFIRM_SETTING, "false");
    }

    // The build's read-only assets, as installing the app would put them on the device.
    bool installSlipstream(const std::filesystem::path& device) {
        std::error_code ec;
        std::filesystem::create_directories(device / "assets", ec);
        // Merges into the folder: files of the same name are replaced, and files found only on the
        // device stay. File errors are not thrown but put into ec, which ends up with the copy's
        // outcome; a folder that could not be created makes the copy fail too. What was copied
        // before a failure is not removed.
        std::filesystem::copy(slipstream_, device / "assets",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
        if (ec) fmt::print(stderr, "quon: cannot install {} into the device: {}\n", slipstream_, ec.message());
        return !ec;
    }

    std::string appsApi_, appsToken_, storage_, app_, version_, scene_, theme_, slipstream_;
    bool noCache_ = false;
    bool noConfirm_ = false;
    bool yes_ = false;
    bool json_ = false;
};

QUON_COMMAND(BootCommand, 50)

}  // namespace quoncli
