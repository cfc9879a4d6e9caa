#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/packages/Hash128.h"

namespace engine {

class Engine;

// The engine's content-package cache: packages kept on the device by name and version
// hash, stored as <cache>/<name>/<hash>.pkg. Names come from outside (server records),
// so a name that could leave the cache folder is refused and logged.
class PackageCache {
public:
    explicit PackageCache(std::filesystem::path root);

    // The cache of the engine's device (<device>/cache), shared by everyone using that engine.
    static PackageCache& of(Engine& engine);

    const std::filesystem::path& root() const { return root_; }

    bool isVersionCached(const std::string& name, const Hash128& hash) const;
    // Removes every cached version of the name; true when none is left afterwards.
    bool clearAllCachedVersions(const std::string& name);
    // Copies the package file into the cache under name and hash, replacing that version
    // atomically; refuses a file that is not a valid package. The source is left alone.
    bool put(const std::string& name, const Hash128& hash, const std::filesystem::path& packageFile);
    std::optional<std::filesystem::path> cachedFile(const std::string& name, const Hash128& hash) const;

    // A zip holding a readable package manifest. The reason goes to error when given.
    static bool isPackage(const std::filesystem::path& file, std::string* error = nullptr);
    // A name usable as one folder inside the cache: not empty, no separators, NUL or "..".
    static bool isValidName(const std::string& name);

private:
    std::optional<std::filesystem::path> versionPath(const std::string& name, const Hash128& hash) const;

    std::filesystem::path root_;
};

}  // namespace engine
