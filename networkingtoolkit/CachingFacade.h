#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/BuildManifest.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/IRequireCaching.h"

namespace engine {
class ContentPackage;
}

namespace RerivavOveda::NetworkingToolkit::Facades {

// Tells which packages and files of a project or record are on the device, and loads a
// project's packages. A package is on the device in the engine's package cache, in the file
// that mirrors its URL, or in the slipstream copy built into the read-only assets, which
// counts when its version hash matches and then loads without network. Slipstream mode is
// on once the slipstream build manifest has been read at start. Lives for the app's run;
// loaded packages stay loaded.
class CachingFacade : public engine::ComponentOf<CachingFacade> {
public:
    using CacheableList = std::vector<std::shared_ptr<Interfaces::ICacheable>>;
    using CompleteCallback = std::function<void(bool ok)>;

    static constexpr const char* LOG_TAG = "[CachingFacade]";
    // The folder of the slipstream copy inside the read-only assets.
    static constexpr const char* m_SlipstreamPrefix = "slipstream";

    CachingFacade() = default;
    CachingFacade(const CachingFacade& other);

    // True when some package or file of it is not cached; other kinds are ignored.
    bool IsCachingRequired(Interfaces::IRequireCaching& cachedObject);
    bool IsAssetBundleCached(const Classes::AssetBundleWrapper& wrapper);
    bool IsFileCached(const Classes::FileWrapper& wrapper);
    // Its cacheables that are not cached, in order.
    CacheableList GetRequiredCacheables(Interfaces::IRequireCaching& cachedObject);

    // Loads its packages one at a time, in order, and checks its files; then onComplete(no
    // package failed and no file is missing). A package whose name is loaded already (or
    // being loaded by another call) is not loaded again. The cacheables are taken when the
    // call is made; the routine may run on any host while this facade lives.
    engine::Routine LoadCacheables(Interfaces::IRequireCaching& cachedObject, CompleteCallback onComplete);

    void SetSlipstreamModeEnabled(bool state);
    bool IsSlipstreamModeEnabled() const { return m_SlipStreamMode; }
    // The slipstream build manifest, or null when there is none (or not yet).
    const Classes::BuildManifest* GetSlipstreamManifest() const;
    // True once the start-up read of the slipstream manifest has ended, either way.
    bool IsSlipstreamManifestLoadDone() const { return slipstreamLoadDone_; }

    // The package loaded for a name, or null.
    std::shared_ptr<engine::ContentPackage> GetLoadedBundle(const std::string& name) const;

    std::map<std::shared_ptr<Classes::AssetBundleWrapper>, std::shared_ptr<engine::ContentPackage>> m_LoadedBundles;
    std::optional<Classes::BuildManifest> m_SlipstreamManifest;
    std::string platform;
    bool m_SlipStreamMode = false;

protected:
    void awake() override;

private:
    // The read-only asset path of a slipstream file, as the platform's requests take it.
    std::string slipstreamUrl(const std::string& fileName) const;
    bool listedInSlipstream(const Classes::AssetBundleWrapper& wrapper) const;
    // Whether one cacheable is on the device; kinds other than packages and files count as present.
    bool isPresent(const std::shared_ptr<Interfaces::ICacheable>& cacheable);
    engine::Routine loadSlipstreamManifest();
    engine::Routine loadAll(CacheableList cacheables, CompleteCallback onComplete);
    // One package: true when it is loaded (or was already) afterwards.
    engine::Routine loadBundle(std::shared_ptr<Classes::AssetBundleWrapper> wrapper, std::shared_ptr<bool> loaded);
    engine::Routine requestBundle(std::string url, std::string name, engine::Hash128 hash,
                                  std::shared_ptr<std::shared_ptr<engine::ContentPackage>> result);
    void log(std::string_view message) const;

    // Names being loaded right now, shared with the routines so that one that ends after
    // this facade still finds its set.
    std::shared_ptr<std::set<std::string>> loading_ = std::make_shared<std::set<std::string>>();
    bool slipstreamLoadDone_ = false;
};

}  // namespace RerivavOveda::NetworkingToolkit::Facades
