/*
 * Links the start-up events to the popup and finally opens the initial project. start() subscribes
 * to the three events of the application controller. The size event leads to a question whose
 * answer travels back through the callback, progress events move the bar, and a successful end
 * starts a routine that finds the project, loads it and switches to its scene.
 */
#include "app/startup/SplashController.h"

#include <fmt/format.h>

#include "app/startup/ApplicationController.h"
#include "app/startup/PopupController.h"
#include "app/startup/SceneController.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "networkingtoolkit/ExtensionMethods.h"
#include "networkingtoolkit/ProjectFacade.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

void SplashController::log(std::string_view message) const {
    engine::Log::info(fmt::format("{} {}", LOG_TAG, message), this);
}

// The template "Load {0} MB?" with the value "12" gives "Load 12 MB?". A template without the
// placeholder comes back unchanged.
std::string SplashController::Fill(const std::string& textTemplate, const std::string& value) {
    return engine::Strings::replaceAll(textTemplate, "{0}", value);
}

void SplashController::start() {
    if (!m_SplashScene.empty() && m_SceneController) {
        log("Loading splash scene " + m_SplashScene);
        // Runs as its own routine, so the subscriptions below do not wait for the splash scene to
        // finish loading.
        startRoutine(m_SceneController->LoadScene(m_SplashScene, true));
    }
    ApplicationController* application = m_ApplicationController.get();
    if (!application) {
        engine::Log::error(fmt::format("{} No application controller is set", LOG_TAG), this);
        return;
    }
    // The listeners are not removed in this class, so each one tests this reference before it
    // touches the component.
    const engine::Ref<SplashController> alive(this);
    application->m_OnDownloadSizeDetermined->addListener(
        [this, alive](std::int64_t bytes, std::function<void(bool)> callback) {
            if (alive) {
                onSizeDetermined(bytes, std::move(callback));
            } else if (callback) {
                // The size question needs an answer even when this screen is gone; false declines
                // the download.
                callback(false);
            }
        });
    application->m_OnDownloadProgressUpdated->addListener([this, alive](int percent) {
        if (alive) onProgress(percent);
    });
    application->m_OnInitialisationCompleted->addListener([this, alive](bool success) {
        if (alive) onCompleted(success);
    });
}

void SplashController::onSizeDetermined(std::int64_t bytes, std::function<void(bool)> callback) {
    PopupController* popup = m_PopupController.get();
    // With no popup the user cannot be asked, so the download is declined.
    if (!popup) {
        if (callback) callback(false);
        return;
    }
    // A negative count becomes 0 first, because a plain cast would turn -1 into the largest 64-bit
    // number.
    const auto megabytes = Misc::ExtensionMethods::ToMegaBytes(bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0);
    const engine::Ref<PopupController> shown(popup);
    popup->ShowStyledPopup(PopupStyle::Confirm, Fill(m_DownloadSizeTemplate, std::to_string(megabytes)),
                           [this, shown, callback](bool answer) {
                               // The progress panel opens before the answer is passed on, so it is
                               // already there if the callback starts the download at once. It
                               // uses the style without a cancel button, hence the null answer.
                               if (answer && shown) {
                                   shown->ShowStyledPopup(PopupStyle::Progress, Fill(m_DownloadProgressTemplate, "0"),
                                                          nullptr);
                               }
                               if (callback) callback(answer);
                           });
}

void SplashController::onProgress(int percent) {
    if (m_PopupController) {
        m_PopupController->UpdateProgress(percent, Fill(m_DownloadProgressTemplate, std::to_string(percent)));
    }
}

void SplashController::onCompleted(bool success) {
    // The progress panel is closed on failure too; only the steps below depend on success.
    if (m_PopupController) m_PopupController->DiscardProgress();
    if (!success) return;
    m_Initialised = true;
    startRoutine(openInitialProject());
}

engine::Routine SplashController::openInitialProject() {
    ApplicationController* application = m_ApplicationController.get();
    // A missing controller, a missing app record and a scene that no project holds all end in the
    // same error below.
    JSONObjects::Project* project = application && application->m_LoadedApplication
                                        ? application->m_LoadedApplication->GetProjectWithScene(m_IntialProjectScene)
                                        : nullptr;
    if (!project) {
        engine::Log::error(fmt::format("{} No project holds the scene {}", LOG_TAG, m_IntialProjectScene), this);
        co_return;
    }
    Providers::ProjectProvider* provider = Providers::ProjectFacade::Instance();
    if (!provider) {
        engine::Log::error(fmt::format("{} No project provider is available", LOG_TAG), this);
        co_return;
    }
    // Starts as false, so a provider that finishes without calling back counts as a failed load.
    // The callback writes into this routine's own frame, which stays alive while the load is
    // awaited.
    bool loaded = false;
    co_await provider->LoadProject(*project, [&loaded](bool ok) { loaded = ok; });
    if (!loaded) {
        engine::Log::error(fmt::format("{} Project {} not loaded", LOG_TAG, m_IntialProjectScene), this);
        co_return;
    }
    // Passing true unloads the splash scene behind the transition picture.
    if (m_SceneController) co_await m_SceneController->LoadScene(m_IntialProjectScene, true);
}

}  // namespace RerivavOveda::NetworkingToolkit::Samples
