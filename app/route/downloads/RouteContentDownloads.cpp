/*
 * Turns app records into lists of files and packages without repeats, wraps the lists in jobs and
 * runs the jobs as one batch. Start-up images go through the caching facade, which names what is
 * required, and DownloadCacheables sorts that by wrapper type. A route download walks the POI
 * records directly and lists what they refer to, extending a file list passed in, such as one
 * filled by addRouteFiles. Both paths end in runBatch, and the outcome comes back through the
 * completion callback, also on the early exits.
 */
#include "app/route/downloads/RouteContentDownloads.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/route/records/CompassImageType.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/Routepoi.h"
#include "engine/core/Log.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/Extensions.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/FileWrapper.h"

namespace DM = RerivavOveda::NetworkingCore::DownloadManagement;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::Misc::Extensions;
using RerivavOveda::NetworkingToolkit::Classes::AssetBundleLoadType;
using RerivavOveda::NetworkingToolkit::Classes::AssetBundleWrapper;
using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;
using RerivavOveda::NetworkingToolkit::Facades::CachingFacade;

// The byte-count question goes from the providers' callers to the download manager as it is.
static_assert(std::is_same_v<IRouteProvider::VerifyBytesCallback, DM::DownloadManager::BytesNeededCallback>);

namespace {

std::string tagged(std::string_view text) {
    return std::string(RouteContentDownloads::LOG_TAG) + " " + std::string(text);
}

// The order in which addRouteFiles lists the compass images; a type left out here is not
// downloaded.
constexpr CompassImageType compassImageTypes[] = {CompassImageType::CompassBackground, CompassImageType::CompassArrow,
                                                  CompassImageType::CompassOverlay, CompassImageType::Background};

// Empty for a text that does not parse, so a bad URL in a record costs its own entry and not the
// whole batch.
std::optional<engine::Uri> parsedUrl(std::string_view url) {
    auto uri = engine::Uri::parse(url);
    if (!uri) engine::Log::warning(tagged("Skipping \"" + std::string(url) + "\": not an absolute URL"));
    return uri;
}

void append(RouteContentDownloads::CacheableList& to, RouteContentDownloads::CacheableList from) {
    for (auto& cacheable : from) to.push_back(std::move(cacheable));
}

}  // namespace

// --- lists ---------------------------------------------------------------------------

RouteContentDownloads::MediaLists::MediaLists(FileList files) : files_(std::move(files)) {
    // Entries handed in count as listed, so a POI cannot add a file the route already has. Repeats
    // inside the incoming list itself are kept.
    for (const auto& entry : files_) listedFiles_.insert(entry.first);
}

// The first entry wins. Repeats are judged by local path and not by URL, so two URLs that map to
// one file leave a single download, with the URL and date of the first.
bool RouteContentDownloads::MediaLists::addFileEntry(const engine::Uri& url, UriWrapper wrapper) {
    std::filesystem::path local = Extensions::ToLocalFile(url);
    // An empty local file is a URL whose path could leave the device folder (logged there).
    if (local.empty() || !listedFiles_.insert(local).second) return false;
    // The insert above copied the path, which leaves local free to be moved; moved any earlier,
    // the set would record the wrong path.
    files_.emplace_back(std::move(local), std::move(wrapper));
    return true;
}

bool RouteContentDownloads::MediaLists::addFile(std::string_view url, std::string_view updatedAt) {
    auto uri = parsedUrl(url);
    if (!uri) return false;
    // Without a date the wrapper starts from a size of 0; the explicit std::int64_t selects that
    // constructor over the ones taking a text or a DateTime.
    return updatedAt.empty() ? addFileEntry(*uri, UriWrapper(*uri, std::int64_t{0}))
                             : addFileEntry(*uri, UriWrapper(*uri, updatedAt));
}

bool RouteContentDownloads::MediaLists::addFile(const engine::Uri& url, UriWrapper::DateTime lastUpdated) {
    return addFileEntry(url, UriWrapper(url, lastUpdated));
}

// The hash is parsed before the URL is listed, so an entry with a bad hash does not block a later
// one with the same URL and a good hash.
bool RouteContentDownloads::MediaLists::addPackage(std::string_view url, std::string_view hashText) {
    auto uri = parsedUrl(url);
    if (!uri) return false;
    auto hash = engine::Hash128::parse(hashText);
    if (!hash) {
        // The cache keys packages by this hash; without one it could never count as cached.
        engine::Log::warning(tagged("Skipping package " + uri->toString() + ": version hash \"" +
                                    std::string(hashText) + "\" is not 32 hexadecimal digits"));
        return false;
    }
    return addPackage(*uri, *hash);
}

bool RouteContentDownloads::MediaLists::addPackage(const engine::Uri& url, const engine::Hash128& hash) {
    // The URL text alone is the key: the same URL with a different hash is dropped and the first
    // hash stays.
    if (!listedPackages_.insert(url.toString()).second) return false;
    packages_.emplace_back(UriWrapper(url, std::int64_t{0}), hash);
    return true;
}

// --- running batches -----------------------------------------------------------------

RouteContentDownloads::RouteContentDownloads(DM::DownloadManager* manager, CachingFacade* facade)
    : manager_(manager), facade_(facade) {}

engine::Routine RouteContentDownloads::runBatch(std::vector<JobPtr> jobs, BatchCallback completed,
                                                ProgressCallback progress, VerifyBytesCallback verifyBytes) {
    // Reported as failed but not aborted, so that a caller waiting for the callback still hears
    // the end.
    if (!manager_) {
        engine::Log::error(tagged("No download manager is set; the download is not run"));
        if (completed) completed(false, false);
        co_return;
    }
    co_await manager_->yieldBatch(std::move(jobs), std::move(completed), std::move(progress), std::move(verifyBytes));
}

CachingFacade* RouteContentDownloads::facadeFor(std::string_view operation) const {
    if (!facade_) engine::Log::error(tagged("No caching facade is set; " + std::string(operation) + " cannot tell what is missing"));
    return facade_;
}

// --- start-up images -----------------------------------------------------------------

engine::Routine RouteContentDownloads::getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) {
    CachingFacade* facade = facadeFor("getAppImages");
    // Without the facade nothing is known about what is cached, so this ends as a failure and not
    // as "nothing missing".
    if (!facade) {
        if (onComplete) onComplete(false, false);
        co_return;
    }
    if (!facade->IsCachingRequired(app)) {
        if (onComplete) onComplete(true, false);
        co_return;
    }
    co_await DownloadCacheables(facade->GetRequiredCacheables(app), std::move(onProgress), std::move(onComplete));
}

engine::Routine RouteContentDownloads::getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) {
    CachingFacade* facade = facadeFor("getImages");
    if (!facade) {
        if (onComplete) onComplete(false, false);
        co_return;
    }
    CacheableList required;
    // A route that stands in two themes puts its files in twice; the lists in DownloadCacheables
    // drop the repeats.
    for (Theme& theme : app.themes) {
        for (RouteObject& route : theme.routes) append(required, facade->GetRequiredCacheables(route));
    }
    for (RetailerHolder& retailer : app.retailers) append(required, facade->GetRequiredCacheables(retailer));
    for (AppPoi& poi : app.appPois) append(required, facade->GetRequiredCacheables(poi));
    if (required.empty()) {
        if (onComplete) onComplete(true, false);
        co_return;
    }
    co_await DownloadCacheables(std::move(required), std::move(onProgress), std::move(onComplete));
}

engine::Routine RouteContentDownloads::DownloadCacheables(CacheableList cacheables, ProgressCallback onProgress,
                                                          BatchCallback onResult) {
    // One list for each job, since overwrite and storage are set per job. Repeats are caught
    // within a list, not between the cache and disk lists.
    MediaLists cachePackages;
    MediaLists diskPackages;
    MediaLists files;
    for (const auto& cacheable : cacheables) {
        // The wrapper's runtime type picks the list. A null pointer or another kind of cacheable
        // matches neither cast and is passed over.
        if (auto bundle = std::dynamic_pointer_cast<AssetBundleWrapper>(cacheable)) {
            MediaLists& list = bundle->GetLoadType() == AssetBundleLoadType::Disk ? diskPackages : cachePackages;
            list.addPackage(bundle->GetRemoteUri(), bundle->GetHash());
        } else if (auto file = std::dynamic_pointer_cast<FileWrapper>(cacheable)) {
            files.addFile(file->GetRemoteUri(), file->GetLastUpdated());
        }
    }
    std::vector<JobPtr> jobs;
    // The first flag is overwrite, the second sends packages to disk instead of the engine cache.
    // All three jobs are created even when their lists are empty.
    jobs.push_back(std::make_shared<DM::Jobs::AssetBundleJob>(manager_, cachePackages.packages(), false, false));
    jobs.push_back(std::make_shared<DM::Jobs::AssetBundleJob>(manager_, diskPackages.packages(), true, true));
    jobs.push_back(std::make_shared<DM::Jobs::StreamToStorageJob>(manager_, files.files(), true));
    // The callback takes a copy of the job pointers, because it reads the faults of these same
    // jobs after the batch. This must come before jobs is moved into runBatch, or it would look at
    // an empty list.
    BatchCallback completed = allowingMissingFiles(jobs, std::move(onResult));
    co_await runBatch(std::move(jobs), std::move(completed), std::move(onProgress), {});
}

RouteContentDownloads::BatchCallback RouteContentDownloads::allowingMissingFiles(std::vector<JobPtr> jobs,
                                                                                 BatchCallback completed) {
    return [jobs = std::move(jobs), completed = std::move(completed)](bool ok, bool aborted) {
        std::size_t missing = 0;
        bool otherFaults = false;
        // With 2 files missing in one job and 1 in another, missing is 3 and a failed batch is
        // turned into a success. One job with any other fault sets otherFaults, and the failure
        // then stands whatever the count.
        for (const JobPtr& job : jobs) {
            if (!job->isFaulty()) continue;
            if (job->isMissingFilesOnly()) missing += job->missingFiles().size();
            else otherFaults = true;
        }
        // A batch that never ran (no manager) has no faulty job and stays failed.
        if (!ok && !aborted && !otherFaults && missing > 0) {
            engine::Log::warning(tagged("Going on without " + std::to_string(missing) +
                                        " file(s) the server does not have"));
            ok = true;
        }
        // An aborted batch is passed on as it came, even if files were missing too.
        if (completed) completed(ok, aborted);
    };
}

// --- route downloads -----------------------------------------------------------------

void RouteContentDownloads::addRouteFiles(const QuonApp& app, const RouteObject& r, FileList& files) {
    // Moved in so that its entries take part in the check for repeats, and moved back at the end;
    // a return in between would lose them.
    MediaLists lists(std::move(files));
    for (const Tutorial& tutorial : r.tutorials) {
        if (!tutorial.image.empty()) lists.addFile(tutorial.image);
    }
    // The arrow decides for the whole set: a route with a compass background and overlay but no
    // arrow lists none of its compass images.
    const bool customCompass = app.HasFeature(OptionalFeature::TREASURE_HUNT) &&
                               app.HasFeature(OptionalFeature::CUSTOM_COMPASS) && r.route.is_treasure_hunt &&
                               r.hasCompassImageType(CompassImageType::CompassArrow);
    if (customCompass) {
        for (CompassImageType t : compassImageTypes) {
            if (r.hasCompassImageType(t)) lists.addFile(r.getCompassImageForType(t), r.route.updated_at);
        }
    }
    files = std::move(lists.files());
}

void RouteContentDownloads::collectPoiContent(std::vector<Routepoi>& routepois, MediaLists& lists) {
    for (Routepoi& poi : routepois) {
        // has_ar gates all media of the visual asset, and these share the asset's date. The
        // package is further limited to 3D models, while textures, content and audio are listed
        // for other asset types too.
        if (poi.has_ar) {
            const VisualAsset& asset = poi.visualAsset;
            if (asset.visual_asset_type == VisualAsset::TYPE_3D_MODEL && !asset.packageUrl().empty()) {
                lists.addPackage(asset.packageUrl(), asset.packageHash());
            }
            for (const QuonTexture& texture : asset.textures) {
                if (!texture.url.empty()) lists.addFile(texture.url, asset.updated_at);
            }
            if (!asset.content_url.empty()) lists.addFile(asset.content_url, asset.updated_at);
            if (!asset.audio_url.empty()) lists.addFile(asset.audio_url, asset.updated_at);
        }
        // From here on has_ar no longer matters. Images carry their own dates, the treasure video
        // takes the POI's, and the audio has none.
        if (!poi.image.url.empty()) lists.addFile(poi.image.url, poi.image.updated_at);
        if (poi.has_audio) {
            if (poi.audio_url.empty()) {
                // Logged only; the POI's other media and the rest of the batch go on.
                engine::Log::error(std::to_string(poi.id) + " has audio but no url");
            } else {
                lists.addFile(poi.audio_url);
            }
        }
        if (!poi.treasure_video_url.empty()) {
            // Writes to the caller's record, so the location is set even if the download later
            // fails.
            poi.setVideoLocation(poi.getVideoLocation());
            lists.addFile(poi.treasure_video_url, poi.updated_at);
        }
        if (!poi.treasure_image.url.empty()) lists.addFile(poi.treasure_image.url, poi.treasure_image.updated_at);
        if (!poi.treasure_inactive_image.url.empty()) {
            lists.addFile(poi.treasure_inactive_image.url, poi.treasure_inactive_image.updated_at);
        }
    }
}

engine::Routine RouteContentDownloads::getPoiContent(std::vector<Routepoi>& routepois, BatchCallback onComplete,
                                                     ProgressCallback onProgress, VerifyBytesCallback verifyBytes,
                                                     std::shared_ptr<FileList> fileUriMapping) {
    MediaLists lists(fileUriMapping ? std::move(*fileUriMapping) : FileList{});
    collectPoiContent(routepois, lists);
    // Copied and not moved, since the file job below needs the same list. The caller sees the full
    // mapping before the batch starts, whatever its outcome.
    if (fileUriMapping) *fileUriMapping = lists.files();

    // A download the user started keeps what is on the device already; the others refresh it.
    const bool overwrite = !verifyBytes;
    std::vector<JobPtr> jobs;
    // An empty list adds no job; when both are empty, runBatch still receives the empty batch.
    if (!lists.packages().empty()) {
        jobs.push_back(std::make_shared<DM::Jobs::AssetBundleJob>(manager_, lists.packages(), overwrite, false));
    }
    if (!lists.files().empty()) {
        jobs.push_back(std::make_shared<DM::Jobs::StreamToStorageJob>(manager_, lists.files(), overwrite));
    }
    // verifyBytes is given away only here, after overwrite was read from it.
    co_await runBatch(std::move(jobs), std::move(onComplete), std::move(onProgress), std::move(verifyBytes));
}
