#pragma once

#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/ProjectProvider.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

// Asks the apps/projects service and the storage bucket through the download engine:
// replies are stored under their request URL (what the offline provider reads back), the
// build manifest is written to the file "Android" of the persistent data folder. Its jobs
// use the project facade's download manager.
class OnlineProjectProvider : public engine::ComponentOf<OnlineProjectProvider, ProjectProvider> {
public:
    engine::Routine GetAppForIdentifier(const ApplicationServerConfig& config, AppCallback onResult) override;
    engine::Routine GetProjectsForApp(const ApplicationServerConfig& config, std::shared_ptr<App> app,
                                      ProjectsCallback onResult) override;
    engine::Routine GetManifest(const ApplicationServerConfig& config, std::shared_ptr<App> app,
                                ManifestCallback onResult) override;
    engine::Routine DownloadProjects(std::vector<Project> projects, BytesNeededCallback bytesNeeded,
                                     ProgressCallback progress, ResultCallback onResult,
                                     std::vector<JobPtr> additionalJobs) override;

    // The jobs DownloadProjects runs: packages for the engine cache, packages to disk, files,
    // each collected once, then the additional jobs.
    std::vector<JobPtr> ProjectJobs(std::vector<Project>& projects, std::vector<JobPtr> additionalJobs);

private:
    // Runs the jobs as one batch on the facade's download manager; (false, false) without one.
    engine::Routine runBatch(std::vector<JobPtr> jobs, ResultCallback completed, ProgressCallback progress,
                             BytesNeededCallback bytesNeeded);
    // Runs one job as a batch; *succeeded tells whether it ended well and was not aborted.
    // The flag lives in the awaiting routine (GCC 12 destroys copied shared_ptr arguments
    // of an awaited routine twice).
    engine::Routine runOne(JobPtr job, bool* succeeded);
    // Fetches one reply into the preference store; *fetched is true when it arrived.
    engine::Routine fetchReply(std::string url, bool* fetched);
};

}  // namespace RerivavOveda::NetworkingToolkit::Providers
