/*
 * Gathers local paths and package names into two duplicate-free collections, then removes those
 * that a second collection does not hold. Both collections must be complete before deleteExcept
 * runs, since it compares them as they stand.
 */
#include "app/route/records/RouteFiles.h"

#include "app/route/records/RecordFiles.h"
#include "engine/core/Engine.h"
#include "engine/packages/PackageCache.h"
#include "networkingcore/Extensions.h"

using RerivavOveda::NetworkingCore::Misc::Extensions;
using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

void RouteFiles::addFile(std::string_view url) {
    if (url.empty()) return;
    std::filesystem::path file = RecordFiles::localFile(url);
    if (!file.empty()) files_.insert(std::move(file));
}

void RouteFiles::addPackage(std::string_view url, std::string_view hashText) {
    // emplace keeps the first hash given for a name; a later one for the same name is ignored.
    if (auto name = packageName(url)) packages_.emplace(std::move(*name), std::string(hashText));
}

void RouteFiles::addCacheables(const std::vector<std::shared_ptr<ICacheable>>& cacheables) {
    for (const auto& cacheable : cacheables) {
        if (!cacheable) continue;
        std::filesystem::path file = Extensions::ToLocalFile(cacheable->GetRemoteUri());
        if (!file.empty()) files_.insert(std::move(file));
    }
}

void RouteFiles::deleteExcept(const RouteFiles& kept) const {
    for (const auto& file : files_) {
        if (!kept.hasFile(file)) Extensions::DeleteIfExists(file);
    }
    engine::Engine* running = engine::Engine::current();
    // Files are already gone by here; without a running engine the packages stay.
    if (!running) return;
    engine::PackageCache& cache = engine::PackageCache::of(*running);
    for (const auto& [name, hashText] : packages_) {
        if (kept.hasPackage(name)) continue;
        auto hash = engine::Hash128::parse(hashText);
        // A hash text that does not parse leaves the package alone.
        if (hash && cache.isVersionCached(name, *hash)) cache.clearAllCachedVersions(name);
    }
}

std::optional<std::string> RouteFiles::packageName(std::string_view url) {
    auto uri = engine::Uri::parse(url);
    if (!uri) return std::nullopt;
    const std::string& path = uri->absolutePath();
    // "/ar/tree_12" gives "tree_12". Without a slash, rfind's npos plus 1 wraps to 0 and the whole
    // path is the name.
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.empty()) return std::nullopt;
    return name;
}
