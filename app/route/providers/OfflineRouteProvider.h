#pragma once

#include <string>
#include <string_view>

#include "app/route/providers/AbstractRouteProvider.h"
#include "engine/core/Component.h"

class ICachable;

// The route provider used while there is no network. It answers every operation from the
// replies the online provider stored under their request URLs (rebuilt here from the same
// settings, formats, language code and user-id rule) and from the files already on the
// device; it never downloads anything and keeps nothing of its own.
//
// Every routine lasts one frame. getThemesAndTranslations, getRoutesForUser and
// getDetailsForRoute answer as soon as they are started and then wait a frame; the others
// wait a frame and then answer. Each callback is called exactly once. A stored copy that is
// missing, or that does not read as its record, is reported as a failed step.
class OfflineRouteProvider : public engine::ComponentOf<OfflineRouteProvider, AbstractRouteProvider> {
public:
    static constexpr std::string_view LOG_TAG = "[OfflineRouteProvider]";

    engine::Routine getApp(std::string bundleIdentifier, AppCallback onComplete) override;
    // From the stored events reply; ok when it is there and every event image is present.
    engine::Routine getEvents(QuonApp& app, BatchCallback onComplete) override;
    // ok when the app's own files are present; no progress is reported.
    engine::Routine getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) override;
    engine::Routine getThemesAndTranslations(QuonApp& app, platform::LanguageSource& languageSource,
                                             std::string defaultTranslation, BatchCallback onComplete,
                                             User* u) override;
    engine::Routine getRoutes(QuonApp& app, BatchCallback onComplete, User* u) override;
    // A route without a starting point of its own (id 0) starts at its first POI, read from
    // the stored route-POI reply, as the online provider derived it.
    engine::Routine getStartingPoints(QuonApp& app, BatchCallback onComplete) override;
    engine::Routine getRetailers(QuonApp& app, BatchCallback onComplete) override;
    // ok when the route and retailer images are present; no progress is reported.
    engine::Routine getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) override;
    // Nothing is requested: true only for a route the user already owns.
    engine::Routine aquireRouteForUser(QuonApp& app, User& u, RouteObject& route, ResultCallback onComplete) override;
    engine::Routine getRoutesForUser(User& u, BatchCallback onComplete) override;
    // ok tells whether the route can be walked offline (RouteObject::isCached, which rebuilds
    // its POIs from the stored copies); metaOnly, onProgress and verifyBytes are not used.
    engine::Routine getDetailsForRoute(QuonApp& app, RouteObject& r, DetailsCallback onComplete, bool metaOnly,
                                       ProgressCallback onProgress, User* u, VerifyBytesCallback verifyBytes) override;
    // A coupon needs the server: always false.
    engine::Routine redeemCoupon(RouteObject& r, User& u, std::string coupon, ResultCallback onResult) override;
    // From the stored app-POI reply.
    engine::Routine getAppPois(QuonApp& app, ResultCallback onComplete) override;

    static bool IsCached(ICachable& cachable);

    // The reply stored for this request URL; empty when there is none.
    static std::string storedReply(const std::string& url);
};
