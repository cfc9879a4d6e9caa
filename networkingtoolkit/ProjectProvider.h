#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "networkingtoolkit/App.h"
#include "networkingtoolkit/ApplicationServerConfig.h"
#include "networkingtoolkit/BuildManifest.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/IProvideProjects.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {
class Job;
}

namespace RerivavOveda::NetworkingToolkit::Providers {

// Answers the start-up's four questions — the app, its projects, the build manifest and
// the download of what is missing — and loads a project's packages. The online and the
// offline provider share this interface; the project facade says which one is current.
// The routines are run by the caller, on any host; results come through the callbacks.
class ProjectProvider : public engine::Component, public IProvideProjects {
public:
    using App = JSONObjects::App;
    using Project = JSONObjects::Project;
    using BuildManifest = Classes::BuildManifest;
    using ApplicationServerConfig = Classes::ApplicationServerConfig;
    using JobPtr = std::shared_ptr<NetworkingCore::DownloadManagement::Jobs::Job>;

    using AppCallback = std::function<void(bool success, std::shared_ptr<App> app)>;
    using ProjectsCallback = std::function<void(bool success, std::vector<Project> projects)>;
    using ManifestCallback = std::function<void(bool success, std::shared_ptr<BuildManifest> manifest)>;
    using ConfirmCallback = std::function<void(bool confirmed)>;
    using BytesNeededCallback = std::function<void(std::int64_t bytes, ConfirmCallback confirm)>;
    using ProgressCallback = std::function<void(int percent)>;
    using ResultCallback = std::function<void(bool success, bool aborted)>;
    using LoadedCallback = std::function<void(bool loaded)>;

    // The content builds' platform and the name of their build manifest file.
    static constexpr std::string_view PLATFORM = "Android";

    // Set in the scene.
    engine::Ref<Facades::CachingFacade> m_CachingFacade;

    virtual engine::Routine GetAppForIdentifier(const ApplicationServerConfig& config, AppCallback onResult) = 0;
    // The reply is read into the given app (only the keys it holds); onResult gets its projects.
    virtual engine::Routine GetProjectsForApp(const ApplicationServerConfig& config, std::shared_ptr<App> app,
                                              ProjectsCallback onResult) = 0;
    virtual engine::Routine GetManifest(const ApplicationServerConfig& config, std::shared_ptr<App> app,
                                        ManifestCallback onResult) = 0;
    // One batch: every uncached cacheable of the projects, then the additional jobs.
    virtual engine::Routine DownloadProjects(std::vector<Project> projects, BytesNeededCallback bytesNeeded,
                                             ProgressCallback progress, ResultCallback onResult,
                                             std::vector<JobPtr> additionalJobs) = 0;

    // Loads the project's packages and checks its files through the caching facade.
    engine::Routine LoadProject(Project p, LoadedCallback onComplete);
    // True when nothing of the project needs downloading.
    bool IsProjectCached(Project& p);
    // Gives every project its cacheables: bucket root + bucketname + "/", content root
    // below it (content folder + "Android/").
    static void SetProjectDependencies(const App& app, const BuildManifest& manifest, std::vector<Project>& projects);
    static std::string GetBundleAsBase(std::string_view identifier);

protected:
    // Hands a looked-up record to its callback: (true, the record) or (false, null).
    template <class Callback, class T>
    static void deliver(const Callback& onResult, std::optional<T> record) {
        if (!onResult) return;
        if (record) {
            onResult(true, std::make_shared<T>(std::move(*record)));
        } else {
            onResult(false, nullptr);
        }
    }
    // The persistent data file the build manifest is kept in.
    std::filesystem::path manifestFile() const;
    // The facade, or null with an error line naming the operation.
    Facades::CachingFacade* cachingFacade(std::string_view operation) const;
};

}  // namespace RerivavOveda::NetworkingToolkit::Providers
