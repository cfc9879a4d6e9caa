#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/packages/Hash128.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageAssetsRequest.h"
#include "engine/packages/PackageManifest.h"
#include "engine/packages/PackageRequest.h"

namespace engine {

class Engine;
class Texture;

// A loaded content package: a zip with manifest.json, see docs/ARCHITECTURE.md. Its object
// name is the package name. A name is loaded at most once per engine: loading the same
// name and content again gives the loaded package, another version of it is refused until
// the loaded one is unloaded. While loaded, its scenes are registered with the scene
// manager under their names, so they open like any other scene. A package ends with its
// engine: held beyond it, it counts as unloaded.
//
// Loads report through their request and the log; a file that is not a zip, has no
// manifest or a wrong one fails cleanly and changes nothing already loaded.
class ContentPackage : public Object, public std::enable_shared_from_this<ContentPackage> {
public:
    ContentPackage(Engine& engine, PackageArchive archive, PackageManifest manifest, Hash128 hash);
    ContentPackage(const ContentPackage&) = delete;
    ContentPackage& operator=(const ContentPackage&) = delete;

    // Loading --------------------------------------------------------------------
    static std::shared_ptr<PackageRequest> loadFromFileAsync(Engine& engine, const std::filesystem::path& file);
    static std::shared_ptr<PackageRequest> loadFromCacheAsync(Engine& engine, const std::string& name, const Hash128& hash);
    // At once; null with the reason in *error (and the log) on failure.
    static std::shared_ptr<ContentPackage> loadFromFile(Engine& engine, const std::filesystem::path& file,
                                                        std::string* error = nullptr);

    static std::shared_ptr<ContentPackage> findLoaded(Engine& engine, const std::string& name);
    static std::vector<std::shared_ptr<ContentPackage>> allLoaded(Engine& engine);
    static std::shared_ptr<ContentPackage> findWithScene(Engine& engine, const std::string& sceneName);

    // The package --------------------------------------------------------------------
    const Hash128& hash() const { return hash_; }
    const PackageManifest& manifest() const { return manifest_; }
    bool isLoaded() const { return loaded_; }
    bool contains(const std::string& assetName) const;
    std::vector<std::string> allAssetNames() const;
    // The names of the scenes it holds (the names they open under).
    std::vector<std::string> allScenePaths() const;

    // A template (ObjectTemplate) or texture (Texture) by name, the same instance each
    // time; null when there is none, it cannot be decoded, or the package is unloaded.
    std::shared_ptr<Object> loadAsset(const std::string& assetName);
    template <class T> std::shared_ptr<T> loadAsset(const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(loadAsset(assetName));
    }
    std::vector<std::shared_ptr<Object>> loadAllAssets();
    std::shared_ptr<PackageAssetsRequest> loadAllAssetsAsync();

    // Ends the package: its scenes are no longer registered and its assets are released.
    // With unloadAllLoadedObjects the objects instantiated from its templates are destroyed
    // (at the end of the frame) and its templates make nothing more. Scenes already opened
    // from it stay until they are unloaded themselves.
    void unload(bool unloadAllLoadedObjects);

private:
    friend class LoadedPackages;
    static std::shared_ptr<ContentPackage> open(Engine& engine, const std::filesystem::path& file, std::string& error);
    void registerScenes();
    // The engine is ending: the package no longer touches it and counts as unloaded.
    void engineEnded();

    Engine& engine_;
    PackageArchive archive_;
    PackageManifest manifest_;
    Hash128 hash_;
    bool loaded_ = true;
    std::vector<std::string> registeredScenes_;
    std::map<std::string, std::shared_ptr<Object>> assets_;
    std::shared_ptr<ObjectTemplate::Instances> instances_ = std::make_shared<ObjectTemplate::Instances>();
};

}  // namespace engine
