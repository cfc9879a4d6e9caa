/*
 * Checks and deletes the local copies of a visual asset: its model package in the package cache,
 * and its textures, content and audio as local files. The platform picks which package URL and
 * hash count, and the URL's last path segment is the name under which the cache knows the package.
 * isCached and Delete go through the same parts, and empty URLs are skipped.
 */
#include "app/route/VisualAsset.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/route/RecordFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/packages/PackageCache.h"

namespace {

// The package's name in the cache: the last segment of its URL's path.
std::optional<std::string> packageName(const std::string& url) {
    auto uri = engine::Uri::parse(url);
    if (!uri) return std::nullopt;
    const std::string& path = uri->absolutePath();
    // "/models/chest" gives "chest" and "/models/" gives nothing. Without a slash, rfind returns
    // npos, and npos + 1 wraps to 0, so the whole path is the name.
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.empty()) return std::nullopt;
    return name;
}

engine::PackageCache* packageCache() {
    engine::Engine* running = engine::Engine::current();
    return running ? &engine::PackageCache::of(*running) : nullptr;
}

}  // namespace

bool VisualAsset::usesAndroidPackage() {
    engine::Engine* running = engine::Engine::current();
    // With no running engine the Android package is assumed; the editor uses it too, and other
    // platforms take the iOS one.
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
        auto name = packageName(packageUrl());
        auto hash = engine::Hash128::parse(packageHash());
        engine::PackageCache* cache = packageCache();
        // An unreadable URL or hash, or no running engine, counts as not cached.
        bool cached = name && hash && cache && cache->isVersionCached(*name, *hash);
        if (usesAndroidPackage()) {
            std::string shown = name ? *name : packageUrl();
            if (cached) engine::Log::info(shown + " with manifest " + packageHash() + " is cached");
            else engine::Log::info(shown + " is not cached");
        }
        if (!cached) return false;
    }
    if (!std::all_of(textures.begin(), textures.end(), [](QuonTexture& t) { return t.isCached(); })) return false;
    if (!content_url.empty() && !RecordFiles::isPresent(content_url)) return false;
    // An asset without audio needs no file for it, so with the earlier checks passed it counts as
    // cached.
    return audio_url.empty() || RecordFiles::isPresent(audio_url);
}

void VisualAsset::Delete() {
    if (isModel() && !packageUrl().empty()) {
        auto name = packageName(packageUrl());
        auto hash = engine::Hash128::parse(packageHash());
        engine::PackageCache* cache = packageCache();
        // The test is for this hash, but the clearing takes all versions under the name.
        if (name && hash && cache && cache->isVersionCached(*name, *hash)) cache->clearAllCachedVersions(*name);
    }
    for (QuonTexture& t : textures) {
        if (t.isCached()) t.Delete();
    }
    if (!content_url.empty()) RecordFiles::deleteLocalFile(content_url);
    if (!audio_url.empty()) RecordFiles::deleteLocalFile(audio_url);
}
