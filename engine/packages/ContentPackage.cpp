/*
 * Turns an archive on disk into a loaded package, hands out its assets and takes it down again.
 * Loading a file asynchronously queues a job in LoadedPackages that calls loadFromFile, which
 * wraps open; open reads the archive and its manifest, checks the registry and only then registers
 * the scenes and the package. loadAsset builds assets on demand from manifest and archive and
 * keeps them in assets_. The loaded_ flag gates the asset lookups, and both unload and engineEnded
 * clear it before they release anything.
 */
#include "engine/packages/ContentPackage.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/packages/LoadedPackages.h"
#include "engine/packages/PackageCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "[ContentPackage] ";

}  // namespace

// The base is initialised before the members, so manifest.name is read before manifest_ takes the
// manifest over.
ContentPackage::ContentPackage(Engine& engine, PackageArchive archive, PackageManifest manifest, Hash128 hash)
    : Object(manifest.name), engine_(engine), archive_(std::move(archive)), manifest_(std::move(manifest)), hash_(hash) {}

// Loading ------------------------------------------------------------------------

std::shared_ptr<ContentPackage> ContentPackage::open(Engine& engine, const std::filesystem::path& file, std::string& error) {
    auto archive = PackageArchive::read(file, &error);
    if (!archive) return nullptr;
    auto manifest = PackageManifest::fromArchive(*archive, &error);
    if (!manifest) return nullptr;
    // Hashed while the archive is still here, as it is moved into the package below.
    const Hash128 hash = archive->contentHash();
    auto& loaded = LoadedPackages::of(engine);
    if (auto existing = loaded.find(manifest->name)) {
        // The same name and hash gives back the loaded package, and the archive just read is
        // dropped. The same name with another hash is an error, which keeps names unique in the
        // registry.
        if (existing->hash() == hash) return existing;
        error = fmt::format("package '{}' is already loaded in version {}; unload it first", manifest->name,
                            existing->hash().toString());
        return nullptr;
    }
    // No scene or package is registered before this point, so the failures above need no clean-up.
    auto package = std::make_shared<ContentPackage>(engine, std::move(*archive), std::move(*manifest), hash);
    package->registerScenes();
    loaded.add(package);
    return package;
}

std::shared_ptr<ContentPackage> ContentPackage::loadFromFile(Engine& engine, const std::filesystem::path& file,
                                                             std::string* error) {
    std::string why;
    auto package = open(engine, file, why);
    if (!package) {
        why = fmt::format("Failed to load content package {}: {}", file.string(), why);
        Log::error(kTag + why);
        if (error) *error = why;
    }
    return package;
}

std::shared_ptr<PackageRequest> ContentPackage::loadFromFileAsync(Engine& engine, const std::filesystem::path& file) {
    auto request = std::make_shared<PackageRequest>();
    // The whole load runs inside the queued job, so the caller can hold the request before it
    // completes. The path is copied into the job, while the engine is held by reference.
    LoadedPackages::of(engine).later([&engine, file, request] {
        std::string error;
        auto package = loadFromFile(engine, file, &error);
        request->complete(std::move(package), std::move(error));
    });
    return request;
}

std::shared_ptr<PackageRequest> ContentPackage::loadFromCacheAsync(Engine& engine, const std::string& name,
                                                                   const Hash128& hash) {
    auto file = PackageCache::of(engine).cachedFile(name, hash);
    if (!file) {
        auto request = std::make_shared<PackageRequest>();
        const std::string error = fmt::format("Content package '{}' version {} is not cached", name, hash.toString());
        // A missing cache entry is reported through the queue too, so the request reaches the
        // caller unfinished, just as it does for a file that is found.
        LoadedPackages::of(engine).later([request, error] {
            Log::error(kTag + error);
            request->complete(nullptr, error);
        });
        return request;
    }
    return loadFromFileAsync(engine, *file);
}

std::shared_ptr<ContentPackage> ContentPackage::findLoaded(Engine& engine, const std::string& name) {
    return LoadedPackages::of(engine).find(name);
}

std::vector<std::shared_ptr<ContentPackage>> ContentPackage::allLoaded(Engine& engine) {
    return LoadedPackages::of(engine).all();
}

std::shared_ptr<ContentPackage> ContentPackage::findWithScene(Engine& engine, const std::string& sceneName) {
    return LoadedPackages::of(engine).findWithScene(sceneName);
}

// The package ----------------------------------------------------------------------

void ContentPackage::registerScenes() {
    SceneManager& scenes = engine_.scenes();
    for (const auto& asset : manifest_.assets) {
        if (asset.kind != PackageManifest::Kind::Scene) continue;
        // A name already taken stays with its owner and is not added to registeredScenes_, so
        // unload does not remove a builder this package never registered.
        if (scenes.hasBuilder(asset.name)) {
            Log::warning(fmt::format("{}Scene '{}' of package '{}' is not registered: a scene of that name exists already",
                                     kTag, asset.name, name()));
            continue;
        }
        // The builder copies the scene's nodes: it must not keep the package alive.
        scenes.registerBuilder(asset.name, [this_engine = &engine_, roots = asset.roots, package = name()](Scene&) {
            for (const NodeTemplate& node : roots) ObjectTemplate::build(*this_engine, node, nullptr, package);
        });
        registeredScenes_.push_back(asset.name);
    }
}

bool ContentPackage::contains(const std::string& assetName) const { return loaded_ && manifest_.find(assetName); }

std::vector<std::string> ContentPackage::allAssetNames() const {
    std::vector<std::string> names;
    if (!loaded_) return names;
    for (const auto& asset : manifest_.assets) names.push_back(asset.name);
    return names;
}

std::vector<std::string> ContentPackage::allScenePaths() const {
    std::vector<std::string> names;
    if (!loaded_) return names;
    for (const auto& asset : manifest_.assets) {
        if (asset.kind == PackageManifest::Kind::Scene) names.push_back(asset.name);
    }
    return names;
}

std::shared_ptr<Object> ContentPackage::loadAsset(const std::string& assetName) {
    if (!loaded_) {
        Log::error(fmt::format("{}Cannot load '{}': package '{}' was unloaded", kTag, assetName, name()));
        return nullptr;
    }
    if (auto it = assets_.find(assetName); it != assets_.end()) return it->second;
    const PackageManifest::Asset* asset = manifest_.find(assetName);
    if (!asset || asset->kind == PackageManifest::Kind::Scene) return nullptr;  // scenes open by name
    std::shared_ptr<Object> made;
    if (asset->kind == PackageManifest::Kind::Template) {
        // The template holds the shared instance list weakly: it can record the objects it makes
        // without keeping the list alive after the package.
        made = std::make_shared<ObjectTemplate>(asset->name, asset->root, name(), instances_);
    } else {
        std::string error;
        auto texture = Texture::decode(*archive_.find(asset->file), &error);
        if (!texture) {
            Log::error(fmt::format("{}Texture '{}' of package '{}' cannot be decoded: {}", kTag, asset->name, name(), error));
            // A failed decode is not cached, so the next call tries and logs again.
            return nullptr;
        }
        texture->setName(asset->name);
        made = texture;
    }
    assets_[assetName] = made;
    return made;
}

std::vector<std::shared_ptr<Object>> ContentPackage::loadAllAssets() {
    std::vector<std::shared_ptr<Object>> all;
    if (!loaded_) {
        Log::error(fmt::format("{}Cannot load the assets of package '{}': it was unloaded", kTag, name()));
        return all;
    }
    for (const auto& asset : manifest_.assets) {
        // Scenes and undecodable textures come back as null and are left out: a manifest of one
        // scene, one template and one broken texture gives a list of one.
        if (auto loaded = loadAsset(asset.name)) all.push_back(std::move(loaded));
    }
    return all;
}

std::shared_ptr<PackageAssetsRequest> ContentPackage::loadAllAssetsAsync() {
    auto request = std::make_shared<PackageAssetsRequest>();
    // The job holds a reference, so the package exists until it runs. If it is unloaded in the
    // meantime, loadAllAssets returns an empty list and the request still completes.
    LoadedPackages::of(engine_).later([self = shared_from_this(), request] { request->complete(self->loadAllAssets()); });
    return request;
}

// Does the work of unload without the steps that use the engine: no builder is removed, no object
// destroyed, and the registry is not called, since its destructor is what calls this.
void ContentPackage::engineEnded() {
    loaded_ = false;
    registeredScenes_.clear();
    instances_->clear();
    assets_.clear();
    archive_.entries.clear();
}

void ContentPackage::unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    loaded_ = false;
    for (const auto& scene : registeredScenes_) engine_.scenes().removeBuilder(scene);
    registeredScenes_.clear();
    if (unloadAllLoadedObjects) {
        for (const auto& object : *instances_) {
            if (object) engine_.destroy(object.get());
        }
        for (const auto& [assetName, asset] : assets_) {
            // loadAsset keeps each template it makes in assets_, so this reaches those that
            // callers still hold and must run before the map is cleared. Templates not marked here
            // can still instantiate after the unload.
            if (auto* t = dynamic_cast<ObjectTemplate*>(asset.get())) t->unloaded_ = true;
        }
    }
    instances_->clear();
    assets_.clear();
    archive_.entries.clear();
    // Last: the registry may hold the only reference to this package.
    auto keepAlive = shared_from_this();
    LoadedPackages::of(engine_).remove(*this);
}

}  // namespace engine
