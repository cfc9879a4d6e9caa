#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/providers/IRouteProvider.h"
#include "engine/core/Routine.h"
#include "networkingcore/AssetBundleJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "networkingtoolkit/ICacheable.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement {
class DownloadManager;
}
namespace RerivavOveda::NetworkingToolkit::Facades {
class CachingFacade;
}

class QuonApp;
class RouteObject;
class Routepoi;

// The media downloads of the online route provider: the app's own files and the start-up
// images (only what the caching facade still misses), and the files and content packages a
// route needs to be walked offline. Each operation builds its lists afresh and runs them as
// one batch of the download manager; what lasts is what the jobs write (files with their
// download stamps, the package cache), which is exactly what the records' cached checks read.
//
// Keep the object alive while its routines run (a local of the calling routine will do).
// The records passed in must outlive the routine, as for every provider operation.
class RouteContentDownloads {
public:
    using BatchCallback = IRouteProvider::BatchCallback;
    using ProgressCallback = IRouteProvider::ProgressCallback;
    using VerifyBytesCallback = IRouteProvider::VerifyBytesCallback;
    using FileList = RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob::FileList;
    using PackageList = RerivavOveda::NetworkingCore::DownloadManagement::Jobs::AssetBundleJob::PackageList;
    using CacheableList = std::vector<std::shared_ptr<RerivavOveda::NetworkingToolkit::Interfaces::ICacheable>>;

    static constexpr std::string_view LOG_TAG = "[RouteContentDownloads]";

    // Either may be null: the operations that need it then fail with a log line.
    RouteContentDownloads(RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager* manager,
                          RerivavOveda::NetworkingToolkit::Facades::CachingFacade* facade);

    // The app's POI marker and tutorial images that are missing or out of date; success at
    // once, without a batch, when none are.
    engine::Routine getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress);
    // The missing files of every route of every theme, every retailer and every app POI, in
    // that order; success at once, without a batch, when none are missing.
    engine::Routine getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress);
    // Packages and files in one batch: engine-cache packages (kept when cached), disk
    // packages and files (both replaced). No byte-count question. Files the server answers
    // with an HTTP error status are logged by the jobs and do not fail it (see below).
    engine::Routine DownloadCacheables(CacheableList cacheables, ProgressCallback onProgress, BatchCallback onResult);

    // The callback for a start-up batch: when the only faults were files the server does not
    // have (each logged by its job with its URL and status), the batch counts as done, so one
    // removed image never keeps the app from starting. Network faults still fail it. A route
    // download does not use it: a route with a missing file is not whole.
    static BatchCallback allowingMissingFiles(
        std::vector<std::shared_ptr<RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job>> jobs,
        BatchCallback completed);

    // The route's own files of a route download: its tutorial images and, on a treasure
    // hunt with a compass arrow in an app with a custom compass, its compass images.
    static void addRouteFiles(const QuonApp& app, const RouteObject& r, FileList& files);
    // The POIs' media (AR packages, textures, content and audio, images, audio, treasure
    // videos and images) added to the route's file list, then downloaded in one batch after
    // the byte count went to verifyBytes. With verifyBytes (a download the user started)
    // what is already on the device is kept; without, it is downloaded again. Sets each
    // treasure POI's videoLocation before the batch starts.
    engine::Routine getPoiContent(std::vector<Routepoi>& routepois, BatchCallback onComplete,
                                  ProgressCallback onProgress, VerifyBytesCallback verifyBytes,
                                  std::shared_ptr<FileList> fileUriMapping);

    // The lists of one download, each local file and each package URL listed once.
    class MediaLists {
    public:
        explicit MediaLists(FileList files = {});

        // Local file of the URL -> URL with that last-updated text (empty: size 0). A URL
        // without a local file is logged and skipped; false when nothing was added.
        bool addFile(std::string_view url, std::string_view updatedAt = {});
        bool addFile(const engine::Uri& url, RerivavOveda::NetworkingCore::Classes::UriWrapper::DateTime lastUpdated);
        // The package URL -> its version hash; a URL already listed, or a hash that is not
        // 32 hexadecimal digits (logged), adds nothing.
        bool addPackage(std::string_view url, std::string_view hashText);
        bool addPackage(const engine::Uri& url, const engine::Hash128& hash);

        const FileList& files() const { return files_; }
        FileList& files() { return files_; }
        const PackageList& packages() const { return packages_; }

    private:
        bool addFileEntry(const engine::Uri& url, RerivavOveda::NetworkingCore::Classes::UriWrapper wrapper);

        FileList files_;
        PackageList packages_;
        std::set<std::filesystem::path> listedFiles_;
        std::set<std::string> listedPackages_;
    };

    // What getPoiContent lists for the POIs (added to lists), in POI order.
    static void collectPoiContent(std::vector<Routepoi>& routepois, MediaLists& lists);

private:
    using JobPtr = std::shared_ptr<RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job>;

    engine::Routine runBatch(std::vector<JobPtr> jobs, BatchCallback completed, ProgressCallback progress,
                             VerifyBytesCallback verifyBytes);
    // The facade, or null after logging that the operation cannot run without it.
    RerivavOveda::NetworkingToolkit::Facades::CachingFacade* facadeFor(std::string_view operation) const;

    RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager* manager_;
    RerivavOveda::NetworkingToolkit::Facades::CachingFacade* facade_;
};
