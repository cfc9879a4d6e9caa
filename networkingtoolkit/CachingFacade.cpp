/*
 * Decides whether packages and files are already on the device and loads packages into memory,
 * where they are kept by wrapper and found by name. The slipstream manifest is read once the
 * component awakes, and its result switches slipstream mode, which both the presence checks and
 * the loads consult. A load tries the slipstream copy first, then either the server or the
 * mirrored local file. Loads of one name are serialized through the shared set of names in
 * progress, so overlapping calls end up with the same package.
 */
#include "networkingtoolkit/CachingFacade.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/PackageCache.h"
#include "engine/prefs/Preferences.h"
#include "engine/web/PackageDownloadHandler.h"
#include "engine/web/WebRequest.h"
#include "networkingcore/AssetBundleJob.h"
#include "networkingcore/Extensions.h"

namespace RerivavOveda::NetworkingToolkit::Facades {

using Classes::AssetBundleLoadType;
using Classes::AssetBundleWrapper;
using Classes::FileWrapper;
using NetworkingCore::DownloadManagement::Jobs::AssetBundleJob;
using NetworkingCore::Misc::Extensions;

namespace {

// Takes a name out of the set of names being loaded when the load ends, also when its
// routine is stopped half way.
struct LoadingMark {
    // Shared with the component, so the set still exists if the routine's frame is destroyed after
    // the component.
    std::shared_ptr<std::set<std::string>> names;
    std::string name;
    ~LoadingMark() { names->erase(name); }
};

}  // namespace

// Copies the base only: loaded packages, the manifest and the names in progress are not carried
// over to the copy.
CachingFacade::CachingFacade(const CachingFacade& other) : ComponentOf(other) {}

// The platform must be set before the routine starts, because the manifest's URL is built from it.
void CachingFacade::awake() {
    m_LoadedBundles.clear();
    platform = "Android";
    startRoutine(loadSlipstreamManifest());
}

void CachingFacade::log(std::string_view message) const { engine::Log::info(fmt::format("{} {}", LOG_TAG, message)); }

// The platform names the folder, so package "menu" on "Android" ends in Android/menu. The manifest
// is named like its folder and ends in Android/Android.
std::string CachingFacade::slipstreamUrl(const std::string& fileName) const {
    const std::string path =
        (engine().application().streamingAssetsPath() / m_SlipstreamPrefix / platform / fileName).string();
    // Android reads its read-only assets by path; everywhere else they are file URLs.
    return engine().application().platform() == engine::RuntimePlatform::Android ? path : "file://" + path;
}

engine::Routine CachingFacade::loadSlipstreamManifest() {
    const std::string url = slipstreamUrl(platform);
    auto request = engine::WebRequest::get(url);
    co_await request->send();
    if (request->result() == engine::WebRequestResult::Success) {
        co_await engine::NextFrame{};
        if (auto manifest = Classes::BuildManifest::Parse(request->text())) {
            m_SlipstreamManifest = std::move(*manifest);
        } else {
            engine::Log::warning(fmt::format("{} {} could not be read as a build manifest", LOG_TAG, url));
        }
    } else {
        engine::Log::warning(fmt::format("{} {} produced {}", LOG_TAG, url, request->error()));
    }
    // The mode follows from whether a manifest is held, so a failed request or parse on first load
    // leaves it off. The done flag comes last: whoever sees it set finds manifest and mode
    // settled.
    SetSlipstreamModeEnabled(m_SlipstreamManifest.has_value());
    slipstreamLoadDone_ = true;
}

void CachingFacade::SetSlipstreamModeEnabled(bool state) {
    m_SlipStreamMode = state;
    log(fmt::format("Slipstream mode is {}", state ? "enabled" : "disabled"));
}

const Classes::BuildManifest* CachingFacade::GetSlipstreamManifest() const {
    return m_SlipstreamManifest ? &*m_SlipstreamManifest : nullptr;
}

// The hash must be valid before it is compared. An unreadable manifest hash comes back as the "no
// hash" value, which would otherwise equal a wrapper that has no hash either.
bool CachingFacade::listedInSlipstream(const AssetBundleWrapper& wrapper) const {
    return m_SlipstreamManifest && wrapper.GetHash().isValid() && m_SlipstreamManifest->Contains(wrapper.GetName()) &&
           m_SlipstreamManifest->GetAssetBundleHash(wrapper.GetName()) == wrapper.GetHash();
}

bool CachingFacade::IsAssetBundleCached(const AssetBundleWrapper& wrapper) {
    if (m_SlipStreamMode && listedInSlipstream(wrapper)) return true;
    if (wrapper.GetLoadType() == AssetBundleLoadType::Disk) {
        engine::Preferences& prefs = engine::Preferences::of(engine());
        // The hash stamp sits under the URL plus a suffix, apart from the plain URL key that
        // IsFileCached reads.
        const std::string key = wrapper.GetRemoteUri().toString() + AssetBundleJob::HASH_KEY_SUFFIX;
        const auto file = Extensions::ToLocalFile(wrapper.GetRemoteUri(), engine().application().persistentDataPath());
        // Both are needed: the stamp can outlast a deleted file, and a file without a stamp has no
        // known version.
        if (!prefs.hasKey(key) || !engine::FileSystem::isFile(file)) return false;
        return prefs.getString(key) == wrapper.GetHash().toString();
    }
    return engine::PackageCache::of(engine()).isVersionCached(wrapper.GetName(), wrapper.GetHash());
}

// Compares the download stamp with the wrapper's time. A readable stamp with its file present
// decides alone, so an outdated file is absent even in slipstream mode.
bool CachingFacade::IsFileCached(const FileWrapper& wrapper) {
    engine::Preferences& prefs = engine::Preferences::of(engine());
    const std::string key = wrapper.GetRemoteUri().toString();
    const auto file = Extensions::ToLocalFile(wrapper.GetRemoteUri(), engine().application().persistentDataPath());
    if (prefs.hasKey(key) && engine::FileSystem::isFile(file)) {
        const std::string stored = prefs.getString(key);
        if (auto downloaded = engine::DateTimeText::parse(stored, engine::Culture::invariant())) {
            // Equal times count as current: a stamp of 12:00 satisfies a change at 12:00 but not
            // one at 12:01.
            return *downloaded >= wrapper.GetLastUpdated();
        }
        engine::Log::error(fmt::format("{} Failed to parse {}", LOG_TAG, stored));
    }
    // The slipstream copy stands in for files that were never downloaded.
    return m_SlipStreamMode;
}

bool CachingFacade::isPresent(const std::shared_ptr<Interfaces::ICacheable>& cacheable) {
    if (auto bundle = std::dynamic_pointer_cast<AssetBundleWrapper>(cacheable)) return IsAssetBundleCached(*bundle);
    if (auto file = std::dynamic_pointer_cast<FileWrapper>(cacheable)) return IsFileCached(*file);
    // Other kinds, and null, count as present, so they never make caching required.
    return true;
}

// Stops at the first absent item; an empty list requires nothing.
bool CachingFacade::IsCachingRequired(Interfaces::IRequireCaching& cachedObject) {
    const CacheableList cacheables = cachedObject.GetCacheables();
    return std::ranges::any_of(cacheables, [this](const auto& cacheable) { return !isPresent(cacheable); });
}

CachingFacade::CacheableList CachingFacade::GetRequiredCacheables(Interfaces::IRequireCaching& cachedObject) {
    CacheableList required;
    for (const auto& cacheable : cachedObject.GetCacheables()) {
        if (!isPresent(cacheable)) required.push_back(cacheable);
    }
    return required;
}

// The map is keyed by wrapper object, so a lookup by name has to walk it. The caller shares
// ownership of the package.
std::shared_ptr<engine::ContentPackage> CachingFacade::GetLoadedBundle(const std::string& name) const {
    for (const auto& [wrapper, package] : m_LoadedBundles) {
        if (wrapper->GetName() == name) return package;
    }
    return nullptr;
}

// The list is fetched here, before the routine runs, and passed by value, so the routine holds no
// reference to cachedObject.
engine::Routine CachingFacade::LoadCacheables(Interfaces::IRequireCaching& cachedObject, CompleteCallback onComplete) {
    return loadAll(cachedObject.GetCacheables(), std::move(onComplete));
}

// Works through the list one item at a time and carries on after a failure: if the second of three
// packages fails, the third is still loaded and the callback gets false. Files are only checked,
// not fetched. An empty list reports success.
engine::Routine CachingFacade::loadAll(CacheableList cacheables, CompleteCallback onComplete) {
    bool problem = false;
    for (const auto& cacheable : cacheables) {
        if (auto bundle = std::dynamic_pointer_cast<AssetBundleWrapper>(cacheable)) {
            // The routine hands back no value, so its outcome travels through this shared flag.
            auto loaded = std::make_shared<bool>(false);
            co_await loadBundle(bundle, loaded);
            if (!*loaded) problem = true;
        } else if (auto file = std::dynamic_pointer_cast<FileWrapper>(cacheable)) {
            if (!IsFileCached(*file)) problem = true;
        }
    }
    if (onComplete) onComplete(!problem);
}

// Sets loaded to true only when a package is available under the name; on failure the flag keeps
// the caller's false.
engine::Routine CachingFacade::loadBundle(std::shared_ptr<AssetBundleWrapper> wrapper, std::shared_ptr<bool> loaded) {
    const std::string name = wrapper->GetName();
    // Another call loading the same name finishes first; its package then serves this one.
    // A named wait: GCC 12 mishandles lambda temporaries with captures inside co_await.
    const engine::WaitUntil loadEnded{[names = loading_, wrapper] { return !names->contains(wrapper->GetName()); }};
    while (loading_->contains(name)) co_await engine::WaitUntil(loadEnded);
    // Checked after the wait, since the earlier load may have failed; this call then makes its own
    // attempt.
    if (GetLoadedBundle(name)) {
        *loaded = true;
        co_return;
    }
    // Nothing suspends between the last check of the set and this insert, so of several waiting
    // calls one gets through and the others wait again. The mark follows at once so that each exit
    // below releases the name.
    loading_->insert(name);
    LoadingMark mark{loading_, name};

    auto package = std::make_shared<std::shared_ptr<engine::ContentPackage>>();
    // A failed slipstream request leaves package null, and the load goes on to the sources below.
    if (m_SlipStreamMode && listedInSlipstream(*wrapper)) {
        co_await requestBundle(slipstreamUrl(name), name, wrapper->GetHash(), package);
    }
    // The remote URL is the server's: fetched only when it is http or https.
    if (!*package && wrapper->GetLoadType() == AssetBundleLoadType::UnityCache &&
        NetworkingCore::Misc::Extensions::IsServerUrl(wrapper->GetRemoteUri())) {
        // A failure here is final for this call: the disk branch belongs to the same if chain and
        // is not tried afterwards.
        co_await requestBundle(wrapper->GetRemoteUri().toString(), name, wrapper->GetHash(), package);
    } else if (!*package) {
        // Reached by packages kept on disk, and by cache packages whose URL is not a server URL.
        const auto file = Extensions::ToLocalFile(wrapper->GetRemoteUri(), engine().application().persistentDataPath());
        if (!file.empty()) {
            auto request = engine::ContentPackage::loadFromFileAsync(engine(), file);
            co_await request;
            *package = request->package();
        }
        if (!*package) engine::Log::warning(fmt::format("{} Failed to load package {} from disk", LOG_TAG, name));
    }
    if (!*package) co_return;
    // Stored before the mark releases the name, so a waiting call finds the package instead of
    // loading it again.
    m_LoadedBundles[wrapper] = *package;
    *loaded = true;
}

// Downloads through the package cache, then opens the package from there. The strings are taken by
// value because the routine outlives the caller's temporaries, such as the slipstream URL. A
// failed request leaves result untouched.
engine::Routine CachingFacade::requestBundle(std::string url, std::string name, engine::Hash128 hash,
                                             std::shared_ptr<std::shared_ptr<engine::ContentPackage>> result) {
    auto request = engine::WebRequest::get(url);
    auto handler = std::make_unique<engine::PackageDownloadHandler>(engine::PackageCache::of(engine()), hash);
    // Kept because the request takes ownership of the handler; the pointer is good while request
    // lives.
    engine::PackageDownloadHandler* target = handler.get();
    request->setDownloadHandler(std::move(handler));
    co_await request->send();
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::warning(fmt::format("{} Failed to load package {} from {}: {}", LOG_TAG, name, url, request->error()));
        co_return;
    }
    // The cache is asked for the name the handler reports after the download, which need not be
    // the name passed in.
    auto load = engine::ContentPackage::loadFromCacheAsync(engine(), target->packageName(), hash);
    co_await load;
    *result = load->package();
}

}  // namespace RerivavOveda::NetworkingToolkit::Facades
