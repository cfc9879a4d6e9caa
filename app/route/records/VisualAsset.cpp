/*
 * Checks whether an asset's content is available locally, lists it and deletes it, combining the
 * engine's package cache with plain record files. One platform test picks the URL and hash pair
 * that both the cache check and the listing use. Delete works through that same listing, so
 * content left out of addFilesTo would also survive a deletion.
 */
#include "app/route/records/VisualAsset.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/packages/PackageCache.h"

namespace {

// Null when no engine is running; lookUpPackage then reports the package as not cached.
engine::PackageCache* packageCache() {
    engine::Engine* running = engine::Engine::current();
    return running ? &engine::PackageCache::of(*running) : nullptr;
}

// A content package as the running engine's cache has it: its name there (absent when the
// URL names none) and whether the version with the hash is cached.
struct CachedPackage {
    std::optional<std::string> name;
    engine::PackageCache* cache = nullptr;
    bool cached = false;
};

CachedPackage lookUpPackage(const std::string& url, const std::string& hashText) {
    CachedPackage package{RouteFiles::packageName(url), packageCache()};
    // A missing name, hash or cache leaves cached false. The order of the tests matters, since
    // name and hash are dereferenced only after both are known to exist.
    auto hash = engine::Hash128::parse(hashText);
    package.cached = package.name && hash && package.cache && package.cache->isVersionCached(*package.name, *hash);
    return package;
}

}  // namespace

bool VisualAsset::usesAndroidPackage() {
    engine::Engine* running = engine::Engine::current();
    // Without a running engine there is no platform to ask, and the Android pair is chosen.
    if (!running) return true;
    auto platform = running->application().platform();
    return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::Editor;
}

const std::string& VisualAsset::packageUrl() const { return usesAndroidPackage() ? unity_android_content : unity_ios_content; }

const std::string& VisualAsset::packageHash() const {
    return usesAndroidPackage() ? unity_android_manifest : unity_ios_manifest;
}

bool VisualAsset::isCached() {
    if (isModel() && !packageUrl().empty()) {
        const CachedPackage package = lookUpPackage(packageUrl(), packageHash());
        if (usesAndroidPackage()) {
            std::string shown = package.name ? *package.name : packageUrl();
            if (package.cached) engine::Log::info(shown + " with manifest " + packageHash() + " is cached");
            else engine::Log::info(shown + " is not cached");
        }
        if (!package.cached) return false;
    }
    if (!std::all_of(textures.begin(), textures.end(), [](QuonTexture& t) { return t.isCached(); })) return false;
    // An empty URL means the asset has no such file, so it does not count as missing.
    if (!content_url.empty() && !RecordFiles::isPresent(content_url)) return false;
    return audio_url.empty() || RecordFiles::isPresent(audio_url);
}

void VisualAsset::Delete() {
    RouteFiles own;
    addFilesTo(own);
    // The list of exceptions is empty, so nothing just listed is spared.
    own.deleteExcept({});
}

void VisualAsset::addFilesTo(RouteFiles& files) const {
    if (isModel() && !packageUrl().empty()) files.addPackage(packageUrl(), packageHash());
    for (const QuonTexture& t : textures) t.addFilesTo(files);
    files.addFile(content_url);
    files.addFile(audio_url);
}
