#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "engine/core/Component.h"
#include "networkingcore/StreamToStorageJob.h"

// The route provider that talks to the route server. Every JSON reply is fetched by a
// preference-store job, which keeps it under its request URL; the operations read their
// records back from there, so the offline provider later finds exactly what was read here.
// Nothing else is kept between operations, and several may run at once, each with its own
// batch.
//
// A per-job callback never outlives the operation's routine: when the routine is stopped
// (its host deactivated or destroyed) the batch may still finish, but nothing more is
// written into the records.
class OnlineRouteProvider : public engine::ComponentOf<OnlineRouteProvider, AbstractRouteProvider> {
public:
    static constexpr std::string_view LOG_TAG = "[OnlineRouteProvider]";

    engine::Routine getApp(std::string bundleIdentifier, AppCallback onComplete) override;
    engine::Routine getEvents(QuonApp& app, BatchCallback onComplete) override;
    engine::Routine getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) override;
    engine::Routine getThemesAndTranslations(QuonApp& app, platform::LanguageSource& languageSource,
                                             std::string defaultTranslation, BatchCallback onComplete,
                                             User* u) override;
    engine::Routine getRoutes(QuonApp& app, BatchCallback onComplete, User* u) override;
    engine::Routine getStartingPoints(QuonApp& app, BatchCallback onComplete) override;
    engine::Routine getRetailers(QuonApp& app, BatchCallback onComplete) override;
    engine::Routine getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) override;
    engine::Routine aquireRouteForUser(QuonApp& app, User& u, RouteObject& route, ResultCallback onComplete) override;
    engine::Routine getRoutesForUser(User& u, BatchCallback onComplete) override;
    engine::Routine getDetailsForRoute(QuonApp& app, RouteObject& r, DetailsCallback onComplete, bool metaOnly,
                                       ProgressCallback onProgress, User* u, VerifyBytesCallback verifyBytes) override;
    engine::Routine redeemCoupon(RouteObject& r, User& u, std::string coupon, ResultCallback onResult) override;
    engine::Routine getAppPois(QuonApp& app, ResultCallback onComplete) override;

    // The localisation package's current language code, read when a URL is built.
    static std::string locale();
    // The reply a JSON fetch stored for this URL; empty when there is none.
    static std::string storedReply(const std::string& url);

    using JobPtr = std::shared_ptr<RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job>;
    // Local file -> remote file, the list a file download is built from; a local file is
    // listed once.
    using FileUriMapping = RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob::FileList;

private:
    using JobCallback = std::function<void(bool success)>;

    // One JSON fetch of the URL; onDone (when given) runs when the job ends, after the
    // reply is stored.
    // The route line is a script, not JSON: it is fetched and stored as text.
    JobPtr jsonFetch(const std::string& url, JobCallback onDone,
                     RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob::Reply reply =
                         RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob::Reply::Json);
    // Runs the jobs as one batch of the download manager and waits for it.
    engine::Routine runBatch(std::vector<JobPtr> jobs, BatchCallback completed, ProgressCallback progress = {},
                             VerifyBytesCallback verifyBytes = {});

    // The AR records of the route's POIs, then (unless metaOnly) their media and the files
    // already listed (RouteContentDownloads).
    engine::Routine getARForPois(RouteObject& r, BatchCallback onComplete, bool metaOnly, ProgressCallback onProgress,
                                 VerifyBytesCallback verifyBytes, std::shared_ptr<FileUriMapping> fileUriMapping);

    // Posts the route's download hit; sent and not awaited.
    static void postDownloadHit(const RouteObject& r);
    // The decision after a route's details (and media) have loaded, from the route's
    // decimal price text, read the same way on every device.
    static void decidePrice(const RouteObject& r, const User* u, bool completed, bool interrupted,
                            const DetailsCallback& onComplete);
};
