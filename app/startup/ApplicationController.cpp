/*
 * Runs the start-up as a chain of callbacks. start() has the networking manager initialise,
 * OnInitialised() keeps the app record and has missing projects cached, and OnBytesReceived()
 * settles whether that download may go ahead. The completion event gets false on a failure or an
 * abort, and true when caching succeeds or is switched off.
 */
#include "app/startup/ApplicationController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

void ApplicationController::log(std::string_view message) const {
    engine::Log::info(fmt::format("{} {}", LOG_TAG, message), this);
}

void ApplicationController::start() {
    Managers::NetworkingManager* manager = m_NetworkManager.get();
    if (!manager) {
        engine::Log::error(fmt::format("{} No networking manager is set", LOG_TAG), this);
        m_OnInitialisationCompleted->invoke(false);
        return;
    }
    // The progress callback holds the shared event instead of the controller, so it can raise it
    // without touching this.
    auto events = m_OnDownloadProgressUpdated;
    manager->Initialize(
        m_ApplicationConfig, nullptr, [events](int percent) { events->invoke(percent); },
        [this, alive = engine::Ref<ApplicationController>(this)](bool success, std::shared_ptr<JSONObjects::App> app) {
            if (alive) OnInitialised(success, std::move(app));
        });
}

void ApplicationController::OnInitialised(bool success, std::shared_ptr<JSONObjects::App> app) {
    if (!success) {
        m_OnInitialisationCompleted->invoke(false);
        engine::Log::error(fmt::format("{} Initialisation failed", LOG_TAG), this);
        return;
    }
    log("App initialisation successfull");
    // Stored before the completion event is raised, because SplashController reads
    // m_LoadedApplication once that event reports success.
    m_LoadedApplication = std::move(app);
    if (!m_CacheProjects) {
        log("Not caching any projects");
        m_OnInitialisationCompleted->invoke(true);
        return;
    }
    engine::Ref<ApplicationController> alive(this);
    // An aborted download counts as a failure: ok true with aborted true raises false. If the
    // controller is gone when the size arrives, the download is declined so that the question
    // still gets its answer.
    m_NetworkManager->CacheMissingProjects(
        [this, alive](std::int64_t bytes, std::function<void(bool)> confirm) {
            if (alive) {
                OnBytesReceived(bytes, std::move(confirm));
            } else if (confirm) {
                confirm(false);
            }
        },
        [events = m_OnDownloadProgressUpdated](int percent) { events->invoke(percent); },
        [events = m_OnInitialisationCompleted](bool ok, bool aborted) { events->invoke(ok && !aborted); },
        m_CacheThemeDelimiter);
}

void ApplicationController::OnBytesReceived(std::int64_t bytes, std::function<void(bool)> confirm) {
    // Without user verification the download is accepted at once and the size event is not raised.
    if (!m_UserVerifiesDownloadSize) {
        if (confirm) confirm(true);
        return;
    }
    log(fmt::format("Requesting user permission for {} bytes", bytes));
    m_OnDownloadSizeDetermined->invoke(bytes, std::move(confirm));
}

}  // namespace RerivavOveda::NetworkingToolkit::Samples
