/*
 * Holds what the online and offline providers share: loading and checking projects through the
 * caching facade, and working out the addresses their content comes from. SetProjectDependencies
 * has to run before a project is loaded or checked, because it fills the list of cacheables.
 */
#include "networkingtoolkit/ProjectProvider.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "networkingtoolkit/ProjectApi.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

// The project is taken by value, so the copy lives in the routine's frame while the awaited load
// runs.
engine::Routine ProjectProvider::LoadProject(Project p, LoadedCallback onComplete) {
    Facades::CachingFacade* facade = cachingFacade("LoadProject");
    if (!facade) {
        // Without a facade the caller still gets its answer, so it is not left waiting.
        if (onComplete) onComplete(false);
        co_return;
    }
    co_await facade->LoadCacheables(p, std::move(onComplete));
}

bool ProjectProvider::IsProjectCached(Project& p) {
    Facades::CachingFacade* facade = cachingFacade("IsProjectCached");
    // A missing facade counts as not cached, so the answer is false rather than a wrong "ready".
    return facade && !facade->IsCachingRequired(p);
}

void ProjectProvider::SetProjectDependencies(const App& app, const BuildManifest& manifest,
                                             std::vector<Project>& projects) {
    // Both roots depend on the app alone, so they are built once for all projects. The first
    // serves the expansion files, the second the packages.
    const engine::Uri bucketRoot = Classes::ProjectApi::BucketRoot(app);
    const engine::Uri contentRoot = Classes::ProjectApi::ContentRoot(app);
    for (Project& project : projects) project.SetDependencies(manifest, bucketRoot, contentRoot);
}

std::string ProjectProvider::GetBundleAsBase(std::string_view identifier) {
    return Classes::ProjectApi::GetBundleAsBase(identifier);
}

std::filesystem::path ProjectProvider::manifestFile() const {
    return engine().application().persistentDataPath() / std::string(PLATFORM);
}

Facades::CachingFacade* ProjectProvider::cachingFacade(std::string_view operation) const {
    Facades::CachingFacade* facade = m_CachingFacade.get();
    if (!facade) engine::Log::error(fmt::format("{}: the provider has no caching facade", operation), this);
    return facade;
}

}  // namespace RerivavOveda::NetworkingToolkit::Providers
