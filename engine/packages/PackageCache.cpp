/*
 * Keeps package files on disk as root/name/hash.pkg and answers lookups from the file system
 * alone, with no index in memory. The path of a single version comes from versionPath, which
 * checks name and hash first, so put, isVersionCached and cachedFile refuse the same input. put
 * also runs isPackage, which needs a readable archive and manifest, before it copies anything.
 */
#include "engine/packages/PackageCache.h"

#include <fmt/format.h>

#include <memory>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageManifest.h"

namespace engine {

namespace {

constexpr const char* kTag = "[PackageCache] ";

}  // namespace

PackageCache::PackageCache(std::filesystem::path root) : root_(std::move(root)) {}

PackageCache& PackageCache::of(Engine& engine) {
    // The first call for an engine registers the cache as a service; later calls find that one.
    if (PackageCache* cache = engine.findService<PackageCache>()) return *cache;
    return engine.addService(std::make_shared<PackageCache>(engine.application().cachePath()));
}

bool PackageCache::isValidName(const std::string& name) {
    if (name.empty() || name == ".") return false;
    // The length 3 is needed because the literal holds a NUL, which would otherwise end the string
    // early.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    return name.find("..") == std::string::npos;
}

std::optional<std::filesystem::path> PackageCache::versionPath(const std::string& name, const Hash128& hash) const {
    if (!isValidName(name)) {
        Log::error(fmt::format("{}Refused package name \"{}\": not a plain name", kTag, name));
        return std::nullopt;
    }
    if (!hash.isValid()) {
        Log::error(fmt::format("{}Refused package \"{}\": no version hash", kTag, name));
        return std::nullopt;
    }
    return root_ / name / (hash.toString() + ".pkg");
}

bool PackageCache::isVersionCached(const std::string& name, const Hash128& hash) const {
    auto path = versionPath(name, hash);
    // With an error_code, a file that cannot be examined counts as not cached instead of throwing.
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

std::optional<std::filesystem::path> PackageCache::cachedFile(const std::string& name, const Hash128& hash) const {
    if (!isVersionCached(name, hash)) return std::nullopt;
    return versionPath(name, hash);
}

bool PackageCache::clearAllCachedVersions(const std::string& name) {
    if (!isValidName(name)) {
        Log::error(fmt::format("{}Refused package name \"{}\": not a plain name", kTag, name));
        return false;
    }
    std::error_code ec;
    // A folder that does not exist is no error for remove_all, so clearing a name that was never
    // cached returns true.
    std::filesystem::remove_all(root_ / name, ec);
    if (ec) {
        Log::error(fmt::format("{}Could not clear \"{}\": {}", kTag, name, ec.message()));
        return false;
    }
    return true;
}

bool PackageCache::put(const std::string& name, const Hash128& hash, const std::filesystem::path& packageFile) {
    auto target = versionPath(name, hash);
    if (!target) return false;
    std::string reason;
    if (!isPackage(packageFile, &reason)) {
        Log::error(fmt::format("{}Refused {} for \"{}\": {}", kTag, packageFile.string(), name, reason));
        return false;
    }
    // Copy next to the target, then rename: a reader sees the old version or the new one.
    std::error_code ec;
    std::filesystem::create_directories(target->parent_path(), ec);
    // The .part ending keeps an unfinished copy from being taken for a cached version.
    const auto temp = std::filesystem::path(target->string() + ".part");
    if (!ec) std::filesystem::copy_file(packageFile, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temp, *target, ec);
    if (ec) {
        // The cleanup has its own error code so that ec still holds the first failure for the log.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        Log::error(fmt::format("{}Could not store \"{}\": {}", kTag, name, ec.message()));
        return false;
    }
    return true;
}

bool PackageCache::isPackage(const std::filesystem::path& file, std::string* error) {
    auto archive = PackageArchive::read(file, error);
    return archive && PackageManifest::fromArchive(*archive, error);
}

}  // namespace engine
