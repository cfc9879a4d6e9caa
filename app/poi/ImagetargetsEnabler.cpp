/*
 * Shows the scanner button when the feature is offered and, on a tap, takes the project from
 * lookup through download and loading to the event that opens its scene. OnLoadScanner() finds the
 * project that holds the scene named after the app's identifier; a cached project goes straight to
 * load(), another is downloaded first. Downloads and loads finish in callbacks, so a tap takes a
 * new number from attempt_, and a callback that carries an older number changes nothing here.
 */
#include "app/poi/ImagetargetsEnabler.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/route/records/OptionalFeature.h"
#include "app/shared/PopupController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "networkingtoolkit/ProjectFacade.h"
#include "platform/marker/MarkerRuntime.h"

namespace {

using RerivavOveda::NetworkingToolkit::Providers::OnlineProjectProvider;
using RerivavOveda::NetworkingToolkit::Providers::ProjectFacade;
using RerivavOveda::NetworkingToolkit::Providers::ProjectProvider;

}  // namespace

void ImagetargetsEnabler::onEnable() {
    m_Controller = engine().findObjectOfType<RerivavOveda::NetworkingToolkit::Samples::ApplicationController>();
    const bool offered = container && container->serverApp->HasFeature(OptionalFeature::PRINT_MEDIA);
    if (retailersButton) retailersButton->setActive(offered);
}

void ImagetargetsEnabler::onDisable() {
    // Outdates the callbacks still under way, so a download that ends after this component was
    // disabled neither loads nor opens its project.
    ++attempt_;
    if (PopupController::instance) PopupController::cancel();
}

void ImagetargetsEnabler::fail(const char* message, const char* button, const std::string& reason) {
    stage_ = Stage::Failed;
    engine::Log::error(std::string(LOG_TAG) + reason, this);
    PopupController::populateDismiss(PopupType::MessageDismissable, message, button, nullptr);
}

void ImagetargetsEnabler::OnLoadScanner() {
    const std::uint64_t attempt = ++attempt_;
    const std::string& scene = engine().application().identifier();
    auto* controller = m_Controller.get();
    if (!controller) return fail(LOAD_FAILED, "ok", "No application controller in the scene");
    if (!controller->m_LoadedApplication) return fail(LOAD_FAILED, "ok", "The app's projects were not loaded");
    const Project* found = controller->m_LoadedApplication->GetProjectWithScene(scene);
    if (!found) return fail(LOAD_FAILED, "ok", fmt::format("No project holds the scene {}", scene));
    // A copy, because found points to data this component does not own, while the download's
    // callbacks need the project later.
    Project project = *found;
    ProjectProvider* provider = ProjectFacade::Instance();
    if (!provider) return fail(LOAD_FAILED, "ok", "No project provider");

    if (provider->IsProjectCached(project)) {
        load(std::move(project));
        return;
    }
    // With the project not cached and no online provider there is nothing to download from, which
    // gets its own message instead of the general load failure.
    if (!dynamic_cast<OnlineProjectProvider*>(provider)) {
        stage_ = Stage::Failed;
        PopupController::populateDismiss(PopupType::MessageDismissable, NO_INTERNET, "ok", nullptr);
        return;
    }
    stage_ = Stage::Downloading;
    const engine::Ref<ImagetargetsEnabler> self(this);
    // The popup is closed even when this component has gone; the rest applies just to the attempt
    // that opened it. Raising attempt_ makes the completion callback below return early, which
    // keeps the project from being loaded.
    PopupController::swapActiveDialog(PopupType::DownloadProgress, [self, attempt] {
        PopupController::cancel();
        if (!self || self->attempt_ != attempt) return;
        engine::Log::info(std::string(LOG_TAG) + "The scanner download was aborted; it is kept but not opened", self.get());
        ++self->attempt_;
        self->stage_ = Stage::Aborted;
    });
    progress(0);
    std::vector<Project> projects{project};
    engine::Routine download = provider->DownloadProjects(
        std::move(projects),
        [self](std::int64_t bytes, std::function<void(bool)> confirm) {
            if (self) {
                self->OnBytesReceived(bytes, std::move(confirm));
            } else if (confirm) {
                // The question still gets an answer, a no, when the component has gone.
                confirm(false);
            }
        },
        [self, attempt](int percent) {
            if (self && self->attempt_ == attempt) self->progress(percent);
        },
        [self, attempt, project](bool ok, bool canceled) {
            if (!self || self->attempt_ != attempt) return;
            PopupController::cancel();
            if (ok && !canceled) {
                self->load(project);
            } else {
                self->fail(DOWNLOAD_FAILED, "OK", "The scanner project could not be downloaded");
            }
        },
        {});
    startRoutine(std::move(download));
}

void ImagetargetsEnabler::progress(int percent) {
    // The percentage becomes a fraction, 45 giving 0.45, which the image and the popups' value
    // share.
    const float fill = static_cast<float>(percent) / 100.0f;
    if (m_Image) m_Image->setFillAmount(fill);
    // The progress dialog (and the terminal's presenter) follow the popups' value.
    if (PopupController::instance && PopupController::instance->DownloadProgress) {
        PopupController::instance->DownloadProgress->SetValue(fill);
    }
}

void ImagetargetsEnabler::OnBytesReceived(std::int64_t bytes, std::function<void(bool)> callback) {
    engine::Log::info(fmt::format("Going to download {} bytes", bytes), this);
    if (callback) callback(true);
}

void ImagetargetsEnabler::load(Project project) {
    ProjectProvider* provider = ProjectFacade::Instance();
    if (!provider) return fail(LOAD_FAILED, "ok", "No project provider");
    stage_ = Stage::Loading;
    // Takes the current number without raising it: loading belongs to the same tap as the download
    // before it, and a later tap or onDisable() outdates both.
    const std::uint64_t attempt = attempt_;
    const engine::Ref<ImagetargetsEnabler> self(this);
    startRoutine(provider->LoadProject(std::move(project), [self, attempt](bool loaded) {
        if (!self || self->attempt_ != attempt) return;
        if (!loaded) {
            self->fail(LOAD_FAILED, "ok", "The scanner project could not be loaded");
            return;
        }
        const std::string scene = self->engine().application().identifier();
        // Initialised before the event goes out, so the runtime has been told to start by the time
        // the opened scene asks for it.
        platform::MarkerRuntime::of(self->engine()).initialize();
        self->stage_ = Stage::Opened;
        if (self->m_OnPushEvent) self->m_OnPushEvent->RaiseWithString(scene);
    }));
}
