/*
 * Decides for each listed package whether it has to be fetched, queues its requests and supplies
 * the routine that transfers each one. The constructor compares hashes and fills the HEAD and GET
 * lists and the URL-to-hash map; dispathContent later picks the disk or the cache routine for the
 * content requests. Both routines hold the job by shared pointer while they wait, and end in
 * completedHandler on success.
 */
#include "networkingcore/AssetBundleJob.h"


#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "engine/packages/PackageCache.h"
#include "engine/prefs/Preferences.h"
#include "engine/web/PackageDownloadHandler.h"
#include "networkingcore/Extensions.h"
#include "networkingcore/StreamToStorageJob.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

using engine::WebRequest;
using Misc::Extensions;

namespace {

const std::vector<std::pair<std::string, std::string>> kNoCacheHeaders = {
    {"Cache-Control", "max-age=0, no-cache, no-store"},
    {"Pragma", "no-cache"},
};

}  // namespace

AssetBundleJob::AssetBundleJob(engine::Component* manager, const PackageList& urilist, bool overwrite,
                               bool downloadToDisk, ResultCallback result, ProgressCallback progress)
    : Job(manager, StreamDirection::DownStream, std::move(result), std::move(progress)), m_ToDisk(downloadToDisk) {
    engine::Engine* engine = manager != nullptr ? &manager->engine() : engine::Engine::current();
    for (const auto& [wrapper, hash] : urilist) {
        const std::string url = wrapper.location.toString();
        if (!Extensions::IsServerUrl(wrapper.location)) {
            addMissingFile(url);
            continue;
        }
        if (m_ToDisk) {
            const std::string stored = engine::Preferences::current().getString(url + HASH_KEY_SUFFIX);
            const std::filesystem::path file = Extensions::ToLocalFile(wrapper.location);
            // One reason is enough: no stored hash, another hash, no local path, or a file that is
            // gone although its hash is still stored.
            const bool needed = stored.empty() || stored != hash.toString() || file.empty() ||
                                !engine::FileSystem::isFile(file);
            // A skipped package gets no requests and no entry in m_FileMapping.
            if (!needed && !overwrite) continue;
            m_HeadRequests.push_back(WebRequest::head(url));
            auto get = WebRequest::get(url);
            setHeaders(*get, kNoCacheHeaders);
            m_ContentRequests.push_back(get);
            m_FileMapping[url] = hash;
            continue;
        }
        if (engine == nullptr) {
            engine::Log::error("No engine for the content-package cache: " + url);
            continue;
        }
        engine::PackageCache& cache = engine::PackageCache::of(*engine);
        const std::string name = engine::PackageDownloadHandler::packageNameOf(url);
        // A version already cached gets a GET but no HEAD, so the two request lists can differ in
        // length and must not be paired by index.
        if (!cache.isVersionCached(name, hash) || overwrite) {
            if (overwrite) cache.clearAllCachedVersions(name);
            m_HeadRequests.push_back(WebRequest::head(url));
        }
        auto get = WebRequest::get(url);
        get->setDownloadHandler(std::make_unique<engine::PackageDownloadHandler>(cache, hash));
        setHeaders(*get, kNoCacheHeaders);
        m_ContentRequests.push_back(get);
        m_FileMapping[url] = hash;
    }
}

void AssetBundleJob::dispathContent() {
    auto self = std::static_pointer_cast<AssetBundleJob>(shared_from_this());
    dispatchEach([&](const auto& request) {
        if (!m_ToDisk) return toCacheTransfer(self, request);
        // The path and hash are looked up again from the request's URL, which must be the same
        // text the constructor used as the map key.
        return toDiskTransfer(self, request, Extensions::ToLocalFile(engine::Uri(request->url())),
                              m_FileMapping[request->url()]);
    });
}

engine::Routine AssetBundleJob::toDiskTransfer(std::shared_ptr<AssetBundleJob> self,
                                               std::shared_ptr<WebRequest> request, std::filesystem::path file,
                                               engine::Hash128 hash) {
    // The flag carries the outcome out of the awaited routine; it is shared so that both routines
    // can hold it.
    auto succeeded = std::make_shared<bool>(false);
    co_await downloadToFile(self, request, file, succeeded);
    if (!*succeeded) co_return;
    engine::Preferences& prefs = engine::Preferences::current();
    // The hash comes last: if the first stamp cannot be stored, || skips the second, and a changed
    // package still differs from its stored hash and is fetched by a later job.
    if (!prefs.setString(StreamToStorageJob::FullPathOf(file), engine::DateTimeText::localNowText()) ||
        !prefs.setString(request->url() + HASH_KEY_SUFFIX, hash.toString())) {
        self->storeFailed(*request, "the package's stamps");
        co_return;
    }
    engine::Log::info("Downloaded assetbundle to " + file.string());
    self->completedHandler(request.get(), true);
}

engine::Routine AssetBundleJob::toCacheTransfer(std::shared_ptr<AssetBundleJob> self,
                                                std::shared_ptr<WebRequest> request) {
    request->send();
    while (!request->isDone()) {
        co_await engine::EndOfFrame{};
        // Bytes are passed on once per frame; a request finished right after sending skips the
        // loop and reports none.
        if (request->downloadedBytes() != 0) self->accumulateProgress(*request, request->downloadedBytes());
    }
    if (request->result() != engine::WebRequestResult::Success) {
        self->requestFailed(*request);
        co_return;
    }
    self->completedHandler(request.get(), true);
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
