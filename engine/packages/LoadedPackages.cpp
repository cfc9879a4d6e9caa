/*
 * Holds the packages of one engine and a queue of postponed jobs. The registry is a service of the
 * engine, created by the first call of of(), and adds itself as a pump so that collect can run the
 * jobs queued with later.
 */
#include "engine/packages/LoadedPackages.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/packages/ContentPackage.h"

namespace engine {

LoadedPackages::LoadedPackages(Engine& engine) : engine_(engine) { engine_.addPump(this); }

LoadedPackages::~LoadedPackages() {
    // A package held elsewhere outlives the registry, so each one is told here to stop using the
    // engine.
    for (const auto& p : packages_) p->engineEnded();
    engine_.removePump(this);
}

LoadedPackages& LoadedPackages::of(Engine& engine) {
    if (auto* loaded = engine.findService<LoadedPackages>()) return *loaded;
    return engine.addService(std::make_shared<LoadedPackages>(engine));
}

std::shared_ptr<ContentPackage> LoadedPackages::find(const std::string& name) const {
    for (const auto& p : packages_) {
        if (p->name() == name) return p;
    }
    return nullptr;
}

std::vector<std::shared_ptr<ContentPackage>> LoadedPackages::all() const { return packages_; }

std::shared_ptr<ContentPackage> LoadedPackages::findWithScene(const std::string& sceneName) const {
    for (const auto& p : packages_) {
        // This goes by the manifest, so a package is found even if its scene was not registered
        // because the name was taken; the earliest loaded match wins.
        const auto scenes = p->allScenePaths();
        if (std::find(scenes.begin(), scenes.end(), sceneName) != scenes.end()) return p;
    }
    return nullptr;
}

void LoadedPackages::add(std::shared_ptr<ContentPackage> package) { packages_.push_back(std::move(package)); }

void LoadedPackages::remove(const ContentPackage& package) {
    std::erase_if(packages_, [&](const auto& p) { return p.get() == &package; });
}

void LoadedPackages::later(std::function<void()> work) { pending_.push_back(std::move(work)); }

void LoadedPackages::collect() {
    // Work queued while this runs (a completion that starts another load) waits a frame.
    auto work = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied before the jobs can add to
    // it.
    pending_.clear();
    for (auto& w : work) w();
}

}  // namespace engine
