#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace platform {
class LanguageSource;
}

class QuonApp;
class RouteObject;
struct AppHolder;
struct User;

// Access to the route server's content, answered online (from the server, storing each
// reply) or offline (from the stored replies and the files on the device). Callers ask
// RouteProviderFactory for the current provider at every step and never keep one.
//
// Every operation but deleteRouteDependencies returns a lazy routine; nothing happens until
// it is awaited or started on a host. Results arrive only through the callbacks, on the
// main thread. The records passed in are written to while the routine runs and must
// outlive it; a user given by pointer may be absent (nullptr). Any callback may be empty.
class IRouteProvider {
public:
    // (ok, aborted) of a download batch: ok when every job succeeded, aborted when the
    // batch was aborted. Callers treat aborted as failure.
    using BatchCallback = std::function<void(bool ok, bool aborted)>;
    using ResultCallback = std::function<void(bool ok)>;
    // The batch's progress, 0 to 100.
    using ProgressCallback = std::function<void(int percentage)>;
    // Before downloading: the batch's total byte count and how to go on (true) or cancel.
    using VerifyBytesCallback = std::function<void(std::int64_t totalBytes, std::function<void(bool proceed)> proceed)>;
    // The app record of the bundle identifier; absent when ok is false.
    using AppCallback = std::function<void(bool ok, std::shared_ptr<AppHolder> holder)>;
    using DetailsCallback = std::function<void(bool ok, bool aborted, bool needsAquisition)>;

    virtual ~IRouteProvider() = default;

    // The operations in the order of their slots.

    virtual engine::Routine getApp(std::string bundleIdentifier, AppCallback onComplete) = 0;
    // Events merged into app.events, their images downloaded.
    virtual engine::Routine getEvents(QuonApp& app, BatchCallback onComplete) = 0;
    // The app's own files (POI marker, tutorial images) are present.
    virtual engine::Routine getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) = 0;
    // Themes merged into app.themes; translations loaded into the language source.
    // defaultTranslation is the built-in translation's JSON text.
    virtual engine::Routine getThemesAndTranslations(QuonApp& app, platform::LanguageSource& languageSource,
                                                     std::string defaultTranslation, BatchCallback onComplete,
                                                     User* u) = 0;
    // Each theme's routes filled.
    virtual engine::Routine getRoutes(QuonApp& app, BatchCallback onComplete, User* u) = 0;
    // Each route's route.startingpoint filled.
    virtual engine::Routine getStartingPoints(QuonApp& app, BatchCallback onComplete) = 0;
    // Retailers merged into app.retailers.
    virtual engine::Routine getRetailers(QuonApp& app, BatchCallback onComplete) = 0;
    // The files of routes, retailers and app POIs are present.
    virtual engine::Routine getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) = 0;
    // True when the user owns the route afterwards.
    virtual engine::Routine aquireRouteForUser(QuonApp& app, User& u, RouteObject& route,
                                               ResultCallback onComplete) = 0;
    // u.routes replaced.
    virtual engine::Routine getRoutesForUser(User& u, BatchCallback onComplete) = 0;
    // The route's POIs, navigation points, route line and AR data; unless metaOnly, all its
    // media files too. needsAquisition: the user must acquire the route before using it.
    virtual engine::Routine getDetailsForRoute(QuonApp& app, RouteObject& r, DetailsCallback onComplete, bool metaOnly,
                                               ProgressCallback onProgress, User* u,
                                               VerifyBytesCallback verifyBytes) = 0;
    // The coupon was accepted for the route.
    virtual engine::Routine redeemCoupon(RouteObject& r, User& u, std::string coupon, ResultCallback onResult) = 0;
    // app.appPois filled.
    virtual engine::Routine getAppPois(QuonApp& app, ResultCallback onComplete) = 0;
    // A plain call: deletes the route's local files, then calls onComplete.
    virtual void deleteRouteDependencies(RouteObject& r, std::function<void()> onComplete) = 0;
};
