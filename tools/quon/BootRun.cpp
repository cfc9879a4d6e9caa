/*
 * Plays the boot scene in an engine on the real clock until the initial scene opens, the start-up
 * fails, the question is declined or time runs out. Listeners on the application's events record
 * the outcome and the download size, while the condition handed to the engine's run loop polls the
 * rest: provider, loaded application, question popup and active scene. Both fill the one report,
 * which is then printed as lines along the way or as a single JSON document at the end.
 */
#include "tools/quon/BootRun.h"

#include <algorithm>
#include <filesystem>
#include <functional>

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
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/ExtensionMethods.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/OnlineProjectProvider.h"
#include "networkingtoolkit/ProjectFacade.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

namespace NT = RerivavOveda::NetworkingToolkit;

void BootRun::say(const std::string& line) {
    // In JSON mode standard output must hold nothing but the final document, so progress lines go
    // through here.
    if (!json) fmt::print("{}\n", line);
}

void BootRun::noteProvider() {
    NT::Providers::ProjectProvider* provider = NT::Providers::ProjectFacade::Instance();
    // A provider that is set but is not the online one counts as offline; none means that no
    // provider is set yet.
    const std::string kind = !provider ? "none"
                             : dynamic_cast<NT::Providers::OnlineProjectProvider*>(provider) ? "online"
                                                                                             : "offline";
    // Called on every poll, so only a change is recorded: online, online, offline, online leaves
    // three entries.
    if (!report.providers.empty() && report.providers.back() == kind) return;
    report.providers.push_back(kind);
    say("Provider: " + kind);
}

// The app and what each project needs, cached or missing, once the app is known.
void BootRun::describeApp(NT::Samples::ApplicationController& application, NT::Facades::CachingFacade* caching) {
    // The caller must have checked that an application is loaded, since it is dereferenced at
    // once. Setting initialised below is what keeps the polling loop from describing it a second
    // time.
    const auto& app = *application.m_LoadedApplication;
    report.initialised = true;
    report.app_id = app.id;
    report.app_name = app.name;
    // Without a caching facade the run reports no slipstream mode, and each item further down as
    // missing.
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
                // A cacheable that is neither a bundle nor a file is left out of both the printed
                // lines and the report.
                continue;
            }
            say(fmt::format("    {} {}: {}", item.kind, engine::Strings::escapeControl(item.name),
                            item.cached ? "cached" : "missing"));
            // The item is moved away here, so the line that prints it has to come first.
            entry.items.push_back(std::move(item));
        }
        report.projects.push_back(std::move(entry));
    }
}

int BootRun::run(const SessionOptions& options) {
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

    bool ended = false;
    bool succeeded = false;
    bool declined = false;
    application->m_OnInitialisationCompleted->addListener([&](bool success) {
        ended = true;
        succeeded = success;
    });
    // The callback that arrives with the size is left unused: the answer is given by clicking the
    // popup's button in the loop below.
    application->m_OnDownloadSizeDetermined->addListener([&](std::int64_t bytes, std::function<void(bool)>) {
        report.download_bytes = bytes;
        // A negative size is raised to 0 before the unsigned cast, where -1 would turn into
        // 18446744073709551615. download_bytes keeps the value as it came.
        report.download_megabytes =
            static_cast<int>(NT::Misc::ExtensionMethods::ToMegaBytes(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0))));
    });
    application->m_OnDownloadProgressUpdated->addListener([&](int percent) {
        if (!json) Terminal::progress("Downloading", percent);
    });

    const std::string initial = splash->m_IntialProjectScene;
    auto opened = [&] {
        const engine::Scene* active = engine.scenes().activeScene();
        return active && active->name() == initial;
    };
    // Failed start-ups end in a logged error; a failed project load only in a log line.
    auto failedAfterStart = [&] {
        // Success alone does not end the wait, because the scene still has to open after it. From
        // then on only these logged texts reveal a failed load, so rewording one of those messages
        // would leave the run waiting until its timeout.
        return ended && (!succeeded || engine::Log::contains("not loaded", engine::LogLevel::Error) ||
                         engine::Log::contains("No project holds the scene", engine::LogLevel::Error) ||
                         engine::Log::contains("could not be loaded", engine::LogLevel::Error));
    };
    // Each poll notes the provider first, then the application, then answers a question, and only
    // then tests for the end, so a run that finishes on this poll still has its last changes in
    // the report.
    engine.runUntil(
        [&] {
            noteProvider();
            if (!report.initialised && application->m_LoadedApplication) describeApp(*application, caching);
            if (popup->m_ConfirmCancelBackground->activeSelf()) {
                // The start-up's question has only a confirm button: Enter (or --yes) goes on.
                const std::string text = popup->m_ConfirmCancelText->text();
                // With --yes or --json the question counts as answered. A refusal ends the loop
                // through declined, without the button being clicked.
                if (!Terminal::acknowledge(engine::Strings::escapeControl(text), yes || json)) {
                    declined = true;
                    return true;
                }
                popup->m_ConfirmButton->click();
            }
            return opened() || failedAfterStart();
        },
        options.timeoutSeconds);
    if (!json) Terminal::progressDone();

    // Tested afresh because the loop also ends on a refusal or a timeout; the result of runUntil
    // is not used.
    report.opened = opened();
    if (report.opened) {
        report.scene = initial;
        for (engine::GameObject* root : engine.scenes().activeScene()->rootObjects()) {
            report.root_objects.push_back(root->name());
        }
        say(fmt::format("Opened scene {}", initial));
        for (const auto& name : report.root_objects) say("  " + engine::Strings::escapeControl(name));
    } else {
        // The order matters: a refusal usually leaves ended false as well and would otherwise read
        // as a timeout, and succeeded means something only once ended is set.
        report.reason = declined ? "no answer to the download question"
                        : !ended ? "the start-up did not end in time"
                        : !succeeded ? "the start-up failed (see the log above)"
                                     : fmt::format("the scene {} did not open (see the log above)", initial);
    }
    // The document is printed for failed runs too, with the reason inside. The plain reason goes
    // to standard error, so standard output stays parseable.
    if (json) fmt::print("{}\n", engine::JsonUtility::ToJson(report, true));
    if (report.opened) return EXIT_OK;
    fmt::print(stderr, "quon: {}\n", report.reason);
    return EXIT_FAILURE_;
}

}  // namespace quoncli
