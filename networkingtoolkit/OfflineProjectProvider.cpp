/*
 * Answers the start-up questions without the network, trying a copy stored on the device first and
 * a slipstream copy second. App and projects come from stored replies found by request URL, then
 * from an app record among the read-only assets; the manifest comes from a file, then from the
 * caching facade's parsed copy. When both sources fail, the callback is still served with a failed
 * or empty result, while a download request throws instead.
 */
#include "networkingtoolkit/OfflineProjectProvider.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/web/WebRequest.h"
#include "networkingtoolkit/InternetRequiredException.h"
#include "networkingtoolkit/ProjectApi.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

using Classes::ProjectApi;

namespace {

// The key is the URL as engine::Uri prints it, the same form the online provider looks up; callers
// treat an empty string as no stored reply.
std::string storedReply(const std::string& url) {
    return engine::Preferences::current().getString(engine::Uri(url).toString());
}

}  // namespace

std::string OfflineProjectProvider::readOnlyAssetUrl(const std::filesystem::path& relative) const {
    const std::string path = (engine().application().streamingAssetsPath() / relative).string();
    return engine().application().platform() == engine::RuntimePlatform::Android ? path : "file://" + path;
}

engine::Routine OfflineProjectProvider::readSlipstreamApp(std::filesystem::path relative,
                                                          std::optional<App>* result) {
    const std::string url = readOnlyAssetUrl(relative);
    auto request = engine::WebRequest::get(url);
    co_await request->send();
    // On failure *result is left unset, which is how the caller learns that no record was read.
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::warning(fmt::format("{} produced {}", url, request->error()), this);
        co_return;
    }
    *result = engine::JsonUtility::FromJson<App>(request->text());
    if (!*result) engine::Log::error(fmt::format("{} does not read as an app record", url), this);
}

engine::Routine OfflineProjectProvider::GetAppForIdentifier(const ApplicationServerConfig& config,
                                                            AppCallback onResult) {
    // Built before the wait, so config is not read after it.
    const std::string url = ProjectApi::AppUrl(config);
    co_await engine::NextFrame{};
    std::optional<App> app;
    const std::string stored = storedReply(url);
    if (!stored.empty()) {
        app = engine::JsonUtility::FromJson<App>(stored);
        if (!app) engine::Log::warning("The stored app reply does not read; trying the slipstream copy", this);
    }
    if (!app) {
        std::optional<App> slipstream;
        co_await readSlipstreamApp(std::filesystem::path(m_SlipstreamPrefix) / SLIPSTREAM_APP_FILE, &slipstream);
        app = std::move(slipstream);
    }
    deliver(onResult, std::move(app));
}

// config is a reference that is read after the first wait, so the caller must keep its object
// alive until then.
engine::Routine OfflineProjectProvider::GetProjectsForApp(const ApplicationServerConfig& config,
                                                          std::shared_ptr<App> app, ProjectsCallback onResult) {
    co_await engine::NextFrame{};
    if (!app) {
        if (onResult) onResult(false, {});
        co_return;
    }
    const std::string stored = storedReply(ProjectApi::ProjectsUrl(config, *app));
    if (!stored.empty()) {
        // Read into a copy first: a reply that does not read must leave the app as it was.
        App merged = *app;
        // The merged copy is then moved into *app, not into a new object, so other holders of the
        // shared pointer see the new projects as well.
        if (engine::JsonUtility::FromJsonOverwrite(stored, merged)) {
            *app = std::move(merged);
            if (onResult) onResult(true, app->projects);
            co_return;
        }
        engine::Log::warning("The stored projects reply does not read; trying the slipstream copy", this);
    }
    std::optional<App> slipstream;
    co_await readSlipstreamApp(SLIPSTREAM_APP_FILE, &slipstream);
    if (!onResult) co_return;
    if (slipstream) {
        // Here *app stays as it was; the caller has to store the projects itself, as the manager
        // does.
        onResult(true, slipstream->projects);
    } else {
        onResult(false, {});
    }
}

engine::Routine OfflineProjectProvider::GetManifest(const ApplicationServerConfig&, std::shared_ptr<App>,
                                                    ManifestCallback onResult) {
    Facades::CachingFacade* facade = cachingFacade("GetManifest");
    // The slipstream manifest is read at start; until that read ends its absence says nothing.
    if (facade) {
        // The Ref lets the wait notice that the facade is gone; the raw pointer could not tell.
        const engine::Ref<Facades::CachingFacade> watched = m_CachingFacade;
        const engine::WaitUntil readDone{[&watched] { return !watched || watched->IsSlipstreamManifestLoadDone(); }};
        co_await readDone;
    }
    std::optional<BuildManifest> manifest;
    const std::filesystem::path file = manifestFile();
    if (engine::FileSystem::isFile(file)) {
        engine::Log::info("Got offline manifest from persistent data", this);
        co_await engine::NextFrame{};
        if (auto text = engine::FileSystem::readText(file)) manifest = BuildManifest::Parse(*text);
        if (!manifest) engine::Log::warning("The stored build manifest does not read; trying the slipstream copy", this);
    }
    // Fetched again because the facade may have gone during the waits above.
    facade = m_CachingFacade.get();
    if (!manifest && facade && facade->GetSlipstreamManifest()) {
        engine::Log::info("Got offline manifest from slipstream", this);
        // Copied, so the delivered manifest does not depend on the facade's lifetime.
        manifest = *facade->GetSlipstreamManifest();
    }
    deliver(onResult, std::move(manifest));
}

engine::Routine OfflineProjectProvider::DownloadProjects(std::vector<Project>, BytesNeededCallback, ProgressCallback,
                                                         ResultCallback, std::vector<JobPtr>) {
    throw InternetRequiredException();
    // Not reached, but it makes this function a coroutine: the throw then happens inside the
    // routine, not in the plain call that creates it.
    co_return;
}

}  // namespace RerivavOveda::NetworkingToolkit::Providers
