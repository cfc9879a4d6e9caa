#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/scenes/BootScene.h"
#include "app/startup/ApplicationController.h"
#include "app/startup/PopupController.h"
#include "app/startup/SplashController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Strings.h"
#include "engine/json/JsonUtility.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/ExtensionMethods.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/NetworkingManager.h"
#include "networkingtoolkit/OnlineProjectProvider.h"
#include "networkingtoolkit/ProjectApi.h"
#include "networkingtoolkit/ProjectFacade.h"
#include "tools/quon/BootReport.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/Terminal.h"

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
        if (!slipstream_.empty() && !installSlipstream(options->device)) return EXIT_FAILURE_;
        return boot(*options);
    }

private:
    void applySettings() {
        auto& settings = engine::Settings::shared();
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
        if (noCache_) settings.setOverride(BootScene::CACHE_SETTING, "false");
        if (noConfirm_) settings.setOverride(BootScene::CONFIRM_SETTING, "false");
    }

    // The build's read-only assets, as installing the app would put them on the device.
    bool installSlipstream(const std::filesystem::path& device) {
        std::error_code ec;
        std::filesystem::create_directories(device / "assets", ec);
        std::filesystem::copy(slipstream_, device / "assets",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
        if (ec) fmt::print(stderr, "quon: cannot install {} into the device: {}\n", slipstream_, ec.message());
        return !ec;
    }

    void say(const std::string& line) {
        if (!json_) fmt::print("{}\n", line);
    }

    void noteProvider(BootReport& report) {
        NT::Providers::ProjectProvider* provider = NT::Providers::ProjectFacade::Instance();
        const std::string kind = !provider ? "none"
                                 : dynamic_cast<NT::Providers::OnlineProjectProvider*>(provider) ? "online"
                                                                                                 : "offline";
        if (!report.providers.empty() && report.providers.back() == kind) return;
        report.providers.push_back(kind);
        say("Provider: " + kind);
    }

    // The app and what each project needs, cached or missing, once the app is known.
    void describeApp(BootReport& report, NT::Samples::ApplicationController& application,
                     NT::Facades::CachingFacade* caching) {
        const auto& app = *application.m_LoadedApplication;
        report.initialised = true;
        report.app_id = app.id;
        report.app_name = app.name;
        report.slipstream = caching && caching->IsSlipstreamModeEnabled();
        say(fmt::format("App {} \"{}\" ({} projects){}", app.id, engine::Strings::escapeControl(app.name),
                        app.projects.size(), report.slipstream ? ", slipstream mode" : ""));
        for (const auto& project : app.projects) {
            BootReport::ProjectEntry entry{project.name, project.scene_name, project.template_name, {}};
            say(fmt::format("  Project \"{}\": scene {}, template {}", engine::Strings::escapeControl(project.name),
                            engine::Strings::escapeControl(project.scene_name),
                            engine::Strings::escapeControl(project.template_name)));
            for (const auto& cacheable : const_cast<NT::JSONObjects::Project&>(project).GetCacheables()) {
                BootReport::Item item;
                if (auto bundle = std::dynamic_pointer_cast<NT::Classes::AssetBundleWrapper>(cacheable)) {
                    item = {"package", bundle->GetName(), caching && caching->IsAssetBundleCached(*bundle)};
                } else if (auto file = std::dynamic_pointer_cast<NT::Classes::FileWrapper>(cacheable)) {
                    item = {"file", file->GetRemoteUri().absolutePath(), caching && caching->IsFileCached(*file)};
                } else {
                    continue;
                }
                say(fmt::format("    {} {}: {}", item.kind, engine::Strings::escapeControl(item.name),
                                item.cached ? "cached" : "missing"));
                entry.items.push_back(std::move(item));
            }
            report.projects.push_back(std::move(entry));
        }
    }

    int boot(const SessionOptions& options) {
        std::error_code ignored;
        std::filesystem::create_directories(options.device, ignored);
        engine::Engine engine(options.device);
        engine.useRealClock(true);
        engine.application().setIdentifier(options.bundle);
        engine.application().setPlatform(options.platform);
        engine.application().setInternetReachability(options.network);
        BootScene::load(engine);

        engine::GameObject* startUp = engine.find(std::string(BootScene::START_UP));
        engine::GameObject* networking = engine.find(std::string(BootScene::NETWORKING));
        auto* application = startUp->getComponent<NT::Samples::ApplicationController>();
        auto* popup = startUp->getComponent<NT::Samples::PopupController>();
        auto* splash = startUp->getComponent<NT::Samples::SplashController>();
        auto* caching = networking->getComponent<NT::Facades::CachingFacade>();

        BootReport report;
        bool ended = false;
        bool succeeded = false;
        bool declined = false;
        application->m_OnInitialisationCompleted->addListener([&](bool success) {
            ended = true;
            succeeded = success;
        });
        application->m_OnDownloadSizeDetermined->addListener([&](std::int64_t bytes, std::function<void(bool)>) {
            report.download_bytes = bytes;
            report.download_megabytes =
                static_cast<int>(NT::Misc::ExtensionMethods::ToMegaBytes(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0))));
        });
        application->m_OnDownloadProgressUpdated->addListener([&](int percent) {
            if (!json_) Terminal::progress("Downloading", percent);
        });

        const std::string initial = splash->m_IntialProjectScene;
        auto opened = [&] {
            const engine::Scene* active = engine.scenes().activeScene();
            return active && active->name() == initial;
        };
        // Failed start-ups end in a logged error; a failed project load only in a log line.
        auto failedAfterStart = [&] {
            return ended && (!succeeded || engine::Log::contains("not loaded", engine::LogLevel::Error) ||
                             engine::Log::contains("No project holds the scene", engine::LogLevel::Error) ||
                             engine::Log::contains("could not be loaded", engine::LogLevel::Error));
        };
        engine.runUntil(
            [&] {
                noteProvider(report);
                if (!report.initialised && application->m_LoadedApplication) describeApp(report, *application, caching);
                if (popup->m_ConfirmCancelBackground->activeSelf()) {
                    // The start-up's question has only a confirm button: Enter (or --yes) goes on.
                    const std::string text = popup->m_ConfirmCancelText->text();
                    if (!Terminal::acknowledge(engine::Strings::escapeControl(text), yes_ || json_)) {
                        declined = true;
                        return true;
                    }
                    popup->m_ConfirmButton->click();
                }
                return opened() || failedAfterStart();
            },
            options.timeoutSeconds);
        if (!json_) Terminal::progressDone();

        report.opened = opened();
        if (report.opened) {
            report.scene = initial;
            for (engine::GameObject* root : engine.scenes().activeScene()->rootObjects()) {
                report.root_objects.push_back(root->name());
            }
            say(fmt::format("Opened scene {}", initial));
            for (const auto& name : report.root_objects) say("  " + engine::Strings::escapeControl(name));
        } else {
            report.reason = declined ? "no answer to the download question"
                            : !ended ? "the start-up did not end in time"
                            : !succeeded ? "the start-up failed (see the log above)"
                                         : fmt::format("the scene {} did not open (see the log above)", initial);
        }
        if (json_) fmt::print("{}\n", engine::JsonUtility::ToJson(report, true));
        if (report.opened) return EXIT_OK;
        fmt::print(stderr, "quon: {}\n", report.reason);
        return EXIT_FAILURE_;
    }

    std::string appsApi_, appsToken_, storage_, app_, version_, scene_, theme_, slipstream_;
    bool noCache_ = false;
    bool noConfirm_ = false;
    bool yes_ = false;
    bool json_ = false;
};

QUON_COMMAND(BootCommand, 50)

}  // namespace quoncli
