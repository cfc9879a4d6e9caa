/*
 * Runs the project start-up and the later download of missing projects as two routines. The
 * start-up goes from app record to projects to manifest, each handed over through a callback that
 * fills locals in the routine's frame, and ends at the first failing step with a false result.
 * What it loads stays in the members. The download routine works from m_LoadedApplication, so a
 * start-up must have got at least as far as the app record before it.
 */
#include "networkingtoolkit/NetworkingManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "networkingtoolkit/ProjectFacade.h"

namespace RerivavOveda::NetworkingToolkit::Managers {

using JSONObjects::Project;
using Providers::ProjectFacade;
using Providers::ProjectProvider;

void NetworkingManager::log(std::string_view message) const {
    engine::Log::info(fmt::format("{} {}", LOG_TAG, message), this);
}

void NetworkingManager::logError(std::string_view message) const {
    engine::Log::error(fmt::format("{} {}", LOG_TAG, message), this);
}

void NetworkingManager::Initialize(std::shared_ptr<Classes::ApplicationServerConfig> config,
                                   RequiresConfirmation requiresConfirmation, ProgressCallback onProgress,
                                   InitialisedCallback onResult) {
    // The members are set before the routine starts, because report looks up
    // m_OnInitialisedCallback when it is called; a second call therefore redirects the answer of a
    // run still under way.
    m_ApplicationConfiguration = std::move(config);
    m_RequiresConfirmation = std::move(requiresConfirmation);
    m_OnProgressCallback = std::move(onProgress);
    m_OnInitialisedCallback = std::move(onResult);
    startRoutine(initialise(m_ApplicationConfiguration));
}

engine::Routine NetworkingManager::initialise(std::shared_ptr<Classes::ApplicationServerConfig> config) {
    // Failure still passes m_LoadedApplication: null when no app was loaded yet, otherwise the
    // last one loaded, so callers must go by the flag and not by the pointer.
    auto report = [this](bool success) {
        if (m_OnInitialisedCallback) m_OnInitialisedCallback(success, m_LoadedApplication);
    };
    if (!config) {
        report(false);
        logError("No application configuration is set");
        co_return;
    }
    ProjectProvider* provider = ProjectFacade::Instance();
    if (!provider) {
        report(false);
        logError("No project provider is available");
        co_return;
    }

    bool ok = false;
    std::shared_ptr<App> app;
    // *config stays valid across the waits because this routine holds its own shared pointer, even
    // if the member is replaced meanwhile.
    co_await provider->GetAppForIdentifier(*config, [&](bool success, std::shared_ptr<App> result) {
        ok = success;
        app = std::move(result);
    });
    if (!ok || !app) {
        report(false);
        logError(fmt::format("Failed to fetchapplication {} with version {}", config->m_ApplicationIdentifier,
                             config->m_ApplicationVersion));
        co_return;
    }
    m_LoadedApplication = app;
    log(fmt::format("Succesfully fetched application {} with version {}", config->m_ApplicationIdentifier,
                    config->m_ApplicationVersion));

    // Each step asks anew: the network may have come or gone since the last one.
    provider = ProjectFacade::Instance();
    // ok is still true from the app step; without the reset, a null provider would count as
    // success with zero projects.
    ok = false;
    std::vector<Project> projects;
    if (provider) {
        co_await provider->GetProjectsForApp(*config, app, [&](bool success, std::vector<Project> result) {
            ok = success;
            projects = std::move(result);
        });
    }
    if (!ok) {
        report(false);
        logError("Something went wrong fetching projects");
        co_return;
    }
    log(fmt::format("Succesfully fetched {} projects", projects.size()));
    // Needed for the offline slipstream fallback, which hands over projects without touching the
    // app record.
    app->projects = std::move(projects);

    provider = ProjectFacade::Instance();
    ok = false;
    std::shared_ptr<Classes::BuildManifest> manifest;
    if (provider) {
        co_await provider->GetManifest(*config, app, [&](bool success, std::shared_ptr<Classes::BuildManifest> result) {
            ok = success;
            manifest = std::move(result);
        });
    }
    if (!ok || !manifest) {
        report(false);
        logError("Something went wrong fetching manifest");
        co_return;
    }
    log("Succesfully fetched manifest");
    m_LoadedManifest = manifest;
    // Runs last because it takes both the projects and the manifest, and before the report so that
    // the callback gets the app with this step done.
    ProjectProvider::SetProjectDependencies(*app, *manifest, app->projects);
    report(true);
}

void NetworkingManager::CacheMissingProjects(RequiresConfirmation requiresConfirmation, ProgressCallback onProgress,
                                             CachedCallback onResult, std::string themeDelimiter) {
    m_RequiresConfirmation = std::move(requiresConfirmation);
    startRoutine(cacheMissing(std::move(onProgress), std::move(onResult), std::move(themeDelimiter)));
}

engine::Routine NetworkingManager::cacheMissing(ProgressCallback onProgress, CachedCallback onResult,
                                                std::string themeDelimiter) {
    if (!m_LoadedApplication) {
        logError("No application is loaded; no projects to cache");
        if (onResult) onResult(false, false);
        co_return;
    }
    ProjectProvider* provider = ProjectFacade::Instance();
    // Slipstream mode is only known once the caching facade has read its manifest.
    if (provider && provider->m_CachingFacade) {
        const engine::Ref<Facades::CachingFacade> facade = provider->m_CachingFacade;
        // The wait also ends when the facade goes away, as its flag could then no longer turn
        // true; the provider is asked for again afterwards because it may have changed too.
        const engine::WaitUntil readDone{[&facade] { return !facade || facade->IsSlipstreamManifestLoadDone(); }};
        co_await readDone;
        provider = ProjectFacade::Instance();
    }
    if (!provider) {
        logError("No project provider is available");
        if (onResult) onResult(false, false);
        co_return;
    }
    std::vector<Project> missing;
    for (Project& project : m_LoadedApplication->projects) {
        // With delimiter "a", a project of template "b" is passed over whether cached or not; an
        // empty delimiter lets every project through to the check.
        if (!themeDelimiter.empty() && project.template_name != themeDelimiter) continue;
        if (!provider->IsProjectCached(project)) missing.push_back(project);
    }
    if (missing.empty()) {
        if (onResult) onResult(true, false);
        co_return;
    }
    // The offline provider's DownloadProjects throws, which would end this routine without calling
    // onResult, so the kind is tested first.
    if (dynamic_cast<Providers::OnlineProjectProvider*>(provider) == nullptr) {
        if (onResult) onResult(false, false);
        logError("Internet connection required to download projects");
        co_return;
    }
    co_await provider->DownloadProjects(std::move(missing), m_RequiresConfirmation, std::move(onProgress),
                                        std::move(onResult), {});
}

}  // namespace RerivavOveda::NetworkingToolkit::Managers
