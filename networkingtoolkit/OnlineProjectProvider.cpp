/*
 * Fetches the start-up records over the network and turns missing packages and files into download
 * jobs. Transfers run as batches on the project facade's download manager, through runBatch. The
 * three record steps send a single job, then read back what it stored, from the preferences or the
 * manifest file, and parse that; the same stored copies can later serve the offline provider. A
 * download of projects gathers their cacheables into shared jobs and passes the batch's outcome
 * straight to the caller.
 */
#include "networkingtoolkit/OnlineProjectProvider.h"

#include <set>

#include <fmt/format.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "networkingcore/AssetBundleJob.h"
#include "networkingcore/Extensions.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/ProjectApi.h"
#include "networkingtoolkit/ProjectFacade.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

namespace DM = NetworkingCore::DownloadManagement;
using Classes::AssetBundleLoadType;
using Classes::AssetBundleWrapper;
using Classes::FileWrapper;
using Classes::ProjectApi;
using NetworkingCore::Classes::UriWrapper;
using NetworkingCore::Misc::Extensions;

namespace {

std::string storedReply(const std::string& url) {
    return engine::Preferences::current().getString(engine::Uri(url).toString());
}

}  // namespace

engine::Routine OnlineProjectProvider::runBatch(std::vector<JobPtr> jobs, ResultCallback completed,
                                                ProgressCallback progress, BytesNeededCallback bytesNeeded) {
    // Without a manager, completed gets (false, false), meaning failed but not aborted, so a
    // caller waiting for an answer still gets one.
    DM::DownloadManager* manager = ProjectFacade::DownloadManager();
    if (!manager) {
        engine::Log::error("The project facade has no download manager; the batch is not run", this);
        if (completed) completed(false, false);
        co_return;
    }
    co_await manager->yieldBatch(std::move(jobs), std::move(completed), std::move(progress), std::move(bytesNeeded));
}

// Wraps one job as a batch and awaits its end, which keeps succeeded, a pointer into the awaiting
// routine's frame, valid when the batch reports. An aborted batch counts as failed: (true, true)
// gives false.
engine::Routine OnlineProjectProvider::runOne(JobPtr job, bool* succeeded) {
    std::vector<JobPtr> jobs;
    jobs.push_back(std::move(job));
    co_await runBatch(std::move(jobs), [succeeded](bool ok, bool aborted) { *succeeded = ok && !aborted; }, nullptr,
                      nullptr);
}

engine::Routine OnlineProjectProvider::fetchReply(std::string url, bool* fetched) {
    // Built before the wait: GCC 12 mishandles braced lists inside a co_await expression.
    std::vector<engine::Uri> urls;
    urls.emplace_back(url);
    // The reply itself is not handed back here; callers read it with storedReply, so they must
    // pass the same URL to both.
    JobPtr job = std::make_shared<DM::Jobs::PlayerPrefsJob>(ProjectFacade::DownloadManager(), urls);
    co_await runOne(std::move(job), fetched);
}

engine::Routine OnlineProjectProvider::GetAppForIdentifier(const ApplicationServerConfig& config,
                                                           AppCallback onResult) {
    const std::string url = ProjectApi::AppUrl(config);
    bool fetched = false;
    co_await fetchReply(url, &fetched);
    std::optional<App> app;
    // A reply stored by an earlier run is not used when the fetch fails; app stays empty and so
    // does what is delivered.
    if (fetched) {
        app = engine::JsonUtility::FromJson<App>(storedReply(url));
        // A reply that is no app record (a login page stored with 200) fails the step.
        if (!app) engine::Log::error("The app reply does not read as an app record", this);
    }
    deliver(onResult, std::move(app));
}

engine::Routine OnlineProjectProvider::GetProjectsForApp(const ApplicationServerConfig& config,
                                                         std::shared_ptr<App> app, ProjectsCallback onResult) {
    if (!app) {
        if (onResult) onResult(false, {});
        co_return;
    }
    const std::string url = ProjectApi::ProjectsUrl(config, *app);
    bool fetched = false;
    co_await fetchReply(url, &fetched);
    bool read = false;
    if (fetched) {
        // Reads into the shared app itself, so other holders of the pointer, such as the manager,
        // see the change.
        read = engine::JsonUtility::FromJsonOverwrite(storedReply(url), *app);
        if (!read) engine::Log::error("The projects reply does not read as an app record", this);
    }
    if (!onResult) co_return;
    if (read) {
        onResult(true, app->projects);
    } else {
        onResult(false, {});
    }
}

engine::Routine OnlineProjectProvider::GetManifest(const ApplicationServerConfig&, std::shared_ptr<App> app,
                                                   ManifestCallback onResult) {
    if (!app) {
        if (onResult) onResult(false, nullptr);
        co_return;
    }
    const std::filesystem::path file = manifestFile();
    DM::Jobs::StreamToStorageJob::FileList files;
    files.emplace_back(file, UriWrapper(ProjectApi::BuildManifestUrl(*app), std::int64_t{0}));
    bool fetched = false;
    // Writes to manifestFile(), the path the offline provider also reads, so a fetched manifest
    // remains usable without network.
    JobPtr job = std::make_shared<DM::Jobs::StreamToStorageJob>(ProjectFacade::DownloadManager(), files, true);
    co_await runOne(std::move(job), &fetched);
    std::optional<BuildManifest> manifest;
    // The file is read only after a successful fetch; otherwise an older manifest on disk would
    // pass for the current one.
    if (fetched) {
        if (auto text = engine::FileSystem::readText(file)) manifest = BuildManifest::Parse(*text);
        if (!manifest) engine::Log::error("The build manifest does not read as a build manifest", this);
    }
    deliver(onResult, std::move(manifest));
}

// Sorts the cacheables of all projects into three lists, dropping repeats, and makes one job per
// list. If two projects share a cache package, the first insert into cacheUris succeeds and adds
// an entry; the second finds it there and is skipped. Jobs come out in the order cache packages,
// disk packages, files, additional jobs, and the first three exist even when their lists are
// empty.
std::vector<ProjectProvider::JobPtr> OnlineProjectProvider::ProjectJobs(std::vector<Project>& projects,
                                                                        std::vector<JobPtr> additionalJobs) {
    DM::Jobs::AssetBundleJob::PackageList cacheEntries;
    DM::Jobs::AssetBundleJob::PackageList diskEntries;
    DM::Jobs::StreamToStorageJob::FileList fileEntries;
    std::set<std::string> cacheUris;
    std::set<std::string> diskUris;
    std::set<std::filesystem::path> filePaths;
    Facades::CachingFacade* facade = cachingFacade("DownloadProjects");
    for (Project& project : projects) {
        // Without a facade there is no check for what is cached, so all cacheables of the project
        // are taken.
        const auto required = facade ? facade->GetRequiredCacheables(project) : project.GetCacheables();
        for (const auto& cacheable : required) {
            if (auto bundle = std::dynamic_pointer_cast<AssetBundleWrapper>(cacheable)) {
                const std::string uri = bundle->GetRemoteUri().toString();
                const bool toCache = bundle->GetLoadType() == AssetBundleLoadType::UnityCache;
                // Kept per destination: a URL wanted both in the cache and on disk needs an entry
                // in each list.
                auto& seen = toCache ? cacheUris : diskUris;
                if (!seen.insert(uri).second) continue;
                (toCache ? cacheEntries : diskEntries)
                    .emplace_back(UriWrapper(bundle->GetRemoteUri(), std::int64_t{0}), bundle->GetHash());
            } else if (auto file = std::dynamic_pointer_cast<FileWrapper>(cacheable)) {
                // Repeats are judged by local path, so two URLs that map to one file yield one
                // download, with the URL and time of the first.
                const std::filesystem::path local = Extensions::ToLocalFile(file->GetRemoteUri());
                // A URL whose path would leave the data folder has no local file: nothing to fetch.
                if (local.empty() || !filePaths.insert(local).second) continue;
                fileEntries.emplace_back(local, UriWrapper(file->GetRemoteUri(), file->GetLastUpdated()));
            }
        }
    }
    DM::DownloadManager* manager = ProjectFacade::DownloadManager();
    std::vector<JobPtr> jobs;
    jobs.push_back(std::make_shared<DM::Jobs::AssetBundleJob>(manager, cacheEntries, false, false));
    jobs.push_back(std::make_shared<DM::Jobs::AssetBundleJob>(manager, diskEntries, true, true));
    jobs.push_back(std::make_shared<DM::Jobs::StreamToStorageJob>(manager, fileEntries, true));
    for (auto& job : additionalJobs) jobs.push_back(std::move(job));
    return jobs;
}

engine::Routine OnlineProjectProvider::DownloadProjects(std::vector<Project> projects, BytesNeededCallback bytesNeeded,
                                                        ProgressCallback progress, ResultCallback onResult,
                                                        std::vector<JobPtr> additionalJobs) {
    std::vector<JobPtr> jobs = ProjectJobs(projects, std::move(additionalJobs));
    // onResult gets the batch's own (ok, aborted) pair, so an abort can be told from a failure,
    // unlike in runOne.
    co_await runBatch(std::move(jobs), std::move(onResult), std::move(progress), std::move(bytesNeeded));
}

}  // namespace RerivavOveda::NetworkingToolkit::Providers
