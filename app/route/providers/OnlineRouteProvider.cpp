/*
 * Fetches content from the route server and turns the replies into app, user and route records.
 * Most requests are jobs that store the reply in the preferences under its URL; a job callback, or
 * the routine once its batch has ended, reads the text back from there, so the store is the link
 * between fetching and reading. runBatch gives the jobs to the download manager and waits for
 * them. The app record comes first because its id is part of the later URLs, then themes, routes
 * and starting points. Route details run in stages: route data, AR data, media, then the price
 * decision.
 */
#include "app/route/providers/OnlineRouteProvider.h"

#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "app/route/records/ARHolder.h"
#include "app/route/records/AppHolder.h"
#include "app/route/providers/BatchResult.h"
#include "app/route/records/ApppoisRoot.h"
#include "app/route/records/EventKeyRenaming.h"
#include "app/route/records/JsonPresence.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/shared/RequestLog.h"
#include "app/route/downloads/RouteContentDownloads.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/RoutepoisRoot.h"
#include "app/route/records/StartingpointHolder.h"
#include "app/route/records/TranslationFile.h"
#include "app/route/records/User.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"
#include "engine/culture/Culture.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/web/WebRequest.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"

namespace DM = RerivavOveda::NetworkingCore::DownloadManagement;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;

namespace {

std::string tagged(std::string_view text) {
    return std::string(OnlineRouteProvider::LOG_TAG) + " " + std::string(text);
}

// The stored reply of a JSON fetch read as a record; nothing when there is no reply or it
// does not read (the reader logs why).
template <class T>
std::optional<T> readStored(const std::string& url) {
    // The store does not tell this run's reply from an earlier one. Callers that want just a fresh
    // reply check the fetch's success before they read.
    const std::string text = OnlineRouteProvider::storedReply(url);
    if (text.empty()) return std::nullopt;
    return engine::JsonUtility::FromJson<T>(text);
}

// Merges the stored reply into the record; nothing changes when there is none.
template <class T>
bool mergeStored(const std::string& url, T& record) {
    const std::string text = OnlineRouteProvider::storedReply(url);
    return !text.empty() && engine::JsonUtility::FromJsonOverwrite(text, record);
}

// The route at (theme, route) of the app when it is still the route with that id: job
// callbacks arrive later, and the lists may have been replaced meanwhile.
RouteObject* routeAt(QuonApp& app, std::size_t themeIndex, std::size_t routeIndex, int routeId) {
    // The position and the id must both match. For position 3 and id 57, a list of two routes
    // gives nullptr, and so does one with id 60 at position 3; a route that moved elsewhere is not
    // searched for.
    if (themeIndex >= app.themes.size()) return nullptr;
    auto& routes = app.themes[themeIndex].routes;
    if (routeIndex >= routes.size() || routes[routeIndex].id != routeId) return nullptr;
    return &routes[routeIndex];
}

// The same double check for a POI, needed because getDetailsForRoute clears and refills the list.
Routepoi* poiAt(RouteObject& r, std::size_t index, int poiId) {
    if (index >= r.routepois.size() || r.routepois[index].id != poiId) return nullptr;
    return &r.routepois[index];
}

// The language's index in the source, adding it when it is missing; NOT_FOUND when even
// the added one cannot be found (a name that the source skips).
int findOrAddLanguage(platform::LanguageSource& source, const std::string& name, const std::string& code) {
    int index = source.findLanguage(name);
    if (index == platform::LanguageSource::NOT_FOUND) {
        source.addLanguage(name, code);
        index = source.findLanguage(name);
    }
    return index;
}

void loadTranslation(platform::LanguageSource& source, const std::string& name, const std::string& code,
                     std::string_view text) {
    // The language is added before the text is read, so a text that does not read can leave a new
    // language without terms in the source.
    const int index = findOrAddLanguage(source, name, code);
    if (index == platform::LanguageSource::NOT_FOUND) return;
    if (auto terms = TranslationFile::read(text)) AbstractRouteProvider::addDataToSource(source, index, *terms);
}

// A token owned by an operation's routine frame: its callbacks check it, so nothing is
// written after the routine has been stopped.
using AliveToken = std::shared_ptr<int>;
// The number held has no meaning. The callbacks keep weak pointers, which expire when the
// routine's frame drops its shared one.
AliveToken aliveToken() { return std::make_shared<int>(0); }

// A one-job list. (Braced lists of jobs inside routines trip the compiler's coroutine
// frame handling.)
std::vector<OnlineRouteProvider::JobPtr> single(OnlineRouteProvider::JobPtr job) {
    std::vector<OnlineRouteProvider::JobPtr> jobs;
    jobs.push_back(std::move(job));
    return jobs;
}

}  // namespace

std::string OnlineRouteProvider::locale() { return platform::Localization::currentLanguageCode(); }

std::string OnlineRouteProvider::storedReply(const std::string& url) {
    // The key the preference-store job stores under: the request's URL as the engine reads it.
    return engine::Preferences::current().getString(engine::Uri(url).toString());
}

OnlineRouteProvider::JobPtr OnlineRouteProvider::jsonFetch(const std::string& url, JobCallback onDone,
                                                       DM::Jobs::PlayerPrefsJob::Reply reply) {
    // Stays empty without onDone; wrapping an empty function would make the job call it and throw.
    DM::Jobs::Job::ResultCallback result;
    if (onDone) result = [onDone = std::move(onDone)](DM::Jobs::Job&, bool success) { onDone(success); };
    // The engine::Uri made here decides the key of the stored reply, and storedReply passes the
    // same string through the same type to find it again.
    return std::make_shared<DM::Jobs::PlayerPrefsJob>(m_DownloadManager.get(), std::vector<engine::Uri>{engine::Uri(url)},
                                                      std::move(result), reply);
}

engine::Routine OnlineRouteProvider::runBatch(std::vector<JobPtr> jobs, BatchCallback completed,
                                              ProgressCallback progress, VerifyBytesCallback verifyBytes) {
    DM::DownloadManager* manager = m_DownloadManager.get();
    // The callback still hears of a plain failure, so a routine that waits with a BatchResult goes
    // on and sees succeeded() as false.
    if (!manager) {
        engine::Log::error(tagged("No download manager is set; the batch is not run"), this);
        if (completed) completed(false, false);
        co_return;
    }
    co_await manager->yieldBatch(std::move(jobs), std::move(completed), std::move(progress), std::move(verifyBytes));
}

// --- app, themes, routes, starting points ---------------------------------------------

engine::Routine OnlineRouteProvider::getApp(std::string bundleIdentifier, AppCallback onComplete) {
    // The URL is built once and used for both the fetch and the read, so a language switch during
    // the download cannot send the read to another key.
    const std::string url = requestUrl(API_GET_APP, accessToken(), bundleIdentifier, locale());
    // The recorded callback points into this local, so it must stay in the frame until the awaited
    // batch has ended.
    BatchResult batch;
    co_await runBatch(single(jsonFetch(url, {})), batch.record());
    std::optional<AppHolder> holder;
    // Only a fresh reply counts here: after a failed request, a copy of an earlier run is not
    // used.
    if (batch.succeeded()) holder = readStored<AppHolder>(url);
    if (!onComplete) co_return;
    if (holder) {
        onComplete(true, std::make_shared<AppHolder>(std::move(*holder)));
    } else {
        onComplete(false, nullptr);
    }
}

engine::Routine OnlineRouteProvider::getThemesAndTranslations(QuonApp& app, platform::LanguageSource& languageSource,
                                                              std::string defaultTranslation, BatchCallback onComplete,
                                                              User* u) {
    const AliveToken alive = aliveToken();
    const std::string themesUrl = requestUrl(API_GET_THEMES, accessToken(), app.id, locale(), userIdText(app, u));
    // The themes request shares one batch with the translation files, so a failed translation
    // fetch also makes the whole step report not ok.
    std::vector<JobPtr> jobs = single(jsonFetch(themesUrl, {}));

    // The languages are those of the app before the themes reply is merged, since the batch has to
    // be put together first.
    if (app.HasFeature(OptionalFeature::MULTI_LANGUAGE) && !app.app_languages.empty()) {
        for (const AppLanguage& language : app.app_languages) {
            // The name, code and address are copied because the app's language list can change
            // before the reply arrives. The source is held by plain pointer, which is why the
            // token is checked before it is used.
            jobs.push_back(jsonFetch(language.json_url, [weak = std::weak_ptr<int>(alive), source = &languageSource,
                                                         name = language.name, code = language.locale,
                                                         url = language.json_url](bool success) {
                if (!success || weak.expired()) return;
                loadTranslation(*source, name, code, storedReply(url));
            }));
        }
    } else {
        loadTranslation(languageSource, "Nederlands", "nl", defaultTranslation);
    }

    BatchResult batch;
    co_await runBatch(std::move(jobs), batch.record());
    // Whatever the outcome: after a failed fetch the copy of an earlier run still applies.
    mergeStored(themesUrl, app);
    // The outcome is the batch's, not the merge's: ok can be false although an earlier copy has
    // just filled the themes.
    if (onComplete) onComplete(batch.ok, batch.aborted);
}

engine::Routine OnlineRouteProvider::getRoutes(QuonApp& app, BatchCallback onComplete, User* u) {
    const AliveToken alive = aliveToken();
    const std::string token = accessToken();
    const std::string userId = userIdText(app, u);
    std::vector<JobPtr> jobs;
    for (std::size_t i = 0; i < app.themes.size(); ++i) {
        // The id is kept beside the index, so the callback can tell whether the theme at that
        // position is still the one it asked for.
        const int themeId = app.themes[i].id;
        const std::string url = requestUrl(API_ROUTES_FOR_THEME, token, themeId, locale(), userId);
        jobs.push_back(jsonFetch(url, [weak = std::weak_ptr<int>(alive), app = &app, i, themeId, url](bool success) {
            if (!success || weak.expired()) return;
            if (i >= app->themes.size() || app->themes[i].id != themeId) return;
            Theme& theme = app->themes[i];
            // A reply that does not read adds no routes, but the bounds pass below still runs over
            // those the theme already has.
            if (auto holder = readStored<RouteHolder>(url)) {
                for (RouteObject& route : holder->routes) theme.routes.push_back(std::move(route));
            }
            // Runs after the append, on the theme's own copies. It covers the whole list, so
            // routes that were there before are passed through again.
            for (RouteObject& route : theme.routes) applyThemeBounds(theme.theme, route.route);
        }));
    }
    co_await runBatch(std::move(jobs), std::move(onComplete));
}

engine::Routine OnlineRouteProvider::getStartingPoints(QuonApp& app, BatchCallback onComplete) {
    const AliveToken alive = aliveToken();
    const std::string token = accessToken();
    std::vector<JobPtr> jobs;
    std::set<std::string> asked;
    for (std::size_t t = 0; t < app.themes.size(); ++t) {
        // The theme index is checked again at each turn because the body can wait for a download,
        // and the app's lists may be shorter when it resumes.
        for (std::size_t i = 0; t < app.themes.size() && i < app.themes[t].routes.size(); ++i) {
            RouteObject& route = app.themes[t].routes[i];
            // Copied now, because the callbacks look the route up by position and id instead of
            // keeping a reference to it.
            const int routeId = route.id;
            // These routes are worked off one after another, each awaited, before the batch for
            // the other starting points begins. Only the POI data matters, so the call asks for no
            // media and passes no user.
            if (route.route.startingpoint_id == 0) {
                // No starting point of its own: it starts at its first POI.
                co_await getDetailsForRoute(
                    app, route,
                    [&app, t, i, routeId](bool, bool, bool) {
                        RouteObject* r = routeAt(app, t, i, routeId);
                        // The flags are ignored: whether there is a first POI is read from the
                        // list itself. With none, the route keeps the starting point it had.
                        if (!r || r->routepois.empty()) return;
                        const Routepoi& first = r->routepois.front();
                        r->route.setStartingpoint(
                            Startingpoint::derived(static_cast<int>(i), r->id, first.latitude, first.longitude));
                    },
                    true, {}, nullptr, {});
                continue;
            }
            const std::string url = requestUrl(API_GET_STARTINGPOINT, token, route.route.startingpoint_id, locale());
            engine::Log::info(RequestLog::masked(url), this);
            // Routes sharing a starting point: the first one gets the record.
            if (!asked.insert(url).second) continue;
            // The job is only collected here; the requests of all themes run as one batch after
            // the loops.
            jobs.push_back(jsonFetch(url, [weak = std::weak_ptr<int>(alive), app = &app, t, i, routeId, url](bool success) {
                if (!success || weak.expired()) return;
                RouteObject* r = routeAt(*app, t, i, routeId);
                if (!r) return;
                // The raw text is needed as well as the parsed record, because the check below
                // looks for the object in the JSON itself.
                const std::string text = storedReply(url);
                if (text.empty()) return;
                auto holder = engine::JsonUtility::FromJson<StartingpointHolder>(text);
                // Without the object the route is left as it was.
                if (!holder || !JsonPresence::hasObject(text, "startingpoint")) return;
                // The nested object gets its id from the holder, so this must come before the
                // record is handed over.
                holder->startingpoint.id = holder->id;
                r->route.setStartingpoint(holder->startingpoint);
            }));
        }
    }
    co_await runBatch(std::move(jobs), std::move(onComplete));
}

// --- retailers, events, app POIs ------------------------------------------------------

engine::Routine OnlineRouteProvider::getRetailers(QuonApp& app, BatchCallback onComplete) {
    const AliveToken alive = aliveToken();
    const std::string url = requestUrl(API_RETAILERS_FOR_APP, accessToken(), app.id, locale());
    auto job = jsonFetch(url, [weak = std::weak_ptr<int>(alive), app = &app, url](bool success) {
        // Checked before success is looked at, so a stopped routine neither merges nor logs.
        if (weak.expired()) return;
        if (success) {
            mergeStored(url, *app);
        } else {
            engine::Log::error(RequestLog::masked(url));
        }
    });
    co_await runBatch(single(std::move(job)), std::move(onComplete));
}

engine::Routine OnlineRouteProvider::getEvents(QuonApp& app, BatchCallback onComplete) {
    const std::string url = requestUrl(API_EVENTS_FOR_APP, app.id, accessToken(), locale());
    BatchResult batch;
    co_await runBatch(single(jsonFetch(url, {})), batch.record());
    // A failed events request is not reported: the start-up only hears about the images.
    if (!batch.succeeded()) co_return;
    const std::string text = storedReply(url);
    // The renaming must come before the merge, which fills app.events by key. With an empty or
    // unreadable text there is no image list to build.
    if (text.empty() || !engine::JsonUtility::FromJsonOverwrite(EventKeyRenaming::Apply(text), app)) co_return;

    FileUriMapping files;
    // Keeps one entry for each local file: events with pictures A, B and A give two downloads, so
    // the same file is not written twice.
    std::set<std::filesystem::path> listed;
    for (const EventHolder& event : app.events) {
        if (event.image.url.empty()) continue;
        std::filesystem::path local = RecordFiles::localFile(event.image.url);
        if (local.empty() || !listed.insert(local).second) continue;
        // The path can be moved because the set holds its own copy. The record's updated_at
        // travels with the address in the wrapper.
        files.emplace_back(std::move(local), UriWrapper(engine::Uri(event.image.url), event.image.updated_at));
    }
    if (files.empty()) co_return;
    auto jobs = single(std::make_shared<DM::Jobs::StreamToStorageJob>(m_DownloadManager.get(), files, true));
    // An event whose picture the server lost does not keep the app from starting.
    BatchCallback completed = RouteContentDownloads::allowingMissingFiles(jobs, std::move(onComplete));
    // The callback above was made from the job list while it was still filled; only after that may
    // the list be moved into the batch.
    co_await runBatch(std::move(jobs), std::move(completed));
}

engine::Routine OnlineRouteProvider::getAppPois(QuonApp& app, ResultCallback onComplete) {
    const std::string url = requestUrl(API_POIS_FOR_APP, accessToken(), app.id, locale());
    BatchResult batch;
    co_await runBatch(single(jsonFetch(url, {})), batch.record());
    std::optional<ApppoisRoot> root;
    if (batch.succeeded()) root = readStored<ApppoisRoot>(url);
    // One exit for a failed request and for a reply that does not read. It lies before the clear
    // below, so the app keeps its earlier POIs in both cases.
    if (!root) {
        if (onComplete) onComplete(false);
        co_return;
    }
    engine::Log::info(engine::JsonUtility::ToJson(*root), this);
    app.appPois.clear();
    for (AppPoisHolder& holder : root->pois) {
        // The image sits on the holder, which is dropped, so it is copied into the POI before the
        // move.
        holder.copyImageToPoi();
        app.appPois.push_back(std::move(holder.poi));
    }
    if (onComplete) onComplete(true);
}

// --- users: routes, acquisition, coupons ---------------------------------------------

engine::Routine OnlineRouteProvider::getRoutesForUser(User& u, BatchCallback onComplete) {
    const AliveToken alive = aliveToken();
    const std::string token = accessToken();
    // Read once, so that the request URL and the restore key carry the same language even if it is
    // switched in between.
    const std::string code = locale();
    const std::string url = requestUrl(API_ROUTES_FOR_USER, token, u.userid, code);
    // The login restore finds the user's routes under the request without the base URL.
    const std::string restoreKey = formatRequest(API_ROUTES_FOR_USER, token, u.userid, code);
    auto job = jsonFetch(url, [weak = std::weak_ptr<int>(alive), user = &u, url, restoreKey](bool) {
        if (weak.expired()) return;
        // Also after a failed fetch: the copy of an earlier fetch still tells the routes.
        const std::string text = storedReply(url);
        if (text.empty()) return;
        // The text is copied before it is parsed, so the restore key also receives a reply that
        // does not read as routes.
        engine::Preferences::current().setString(restoreKey, text);
        auto holder = engine::JsonUtility::FromJson<RouteHolder>(text);
        engine::Log::warning(RequestLog::masked(url));
        // An unreadable reply leaves the user's present routes in place.
        if (holder) user->setRoutes(std::move(holder->routes));
    });
    // The callback hears the fetch's outcome, so it can report failure although the routes were
    // just set from an earlier copy.
    co_await runBatch(single(std::move(job)), std::move(onComplete));
}

engine::Routine OnlineRouteProvider::aquireRouteForUser(QuonApp& app, User& u, RouteObject& route,
                                                        ResultCallback onComplete) {
    // A route the user already owns is answered at once, without a request to the server.
    if (u.hasRoute(route)) {
        if (onComplete) onComplete(true);
        co_return;
    }
    const std::string url = requestUrl(API_AQUIRE_ROUTE, accessToken(), app.id, u.userid, route.id);
    BatchResult batch;
    co_await runBatch(single(jsonFetch(url, {})), batch.record());
    if (!batch.succeeded()) {
        if (onComplete) onComplete(false);
        co_return;
    }
    // The reply to the acquisition is not read. The user's routes are fetched again, and that list
    // decides the answer below: a route that is still not in it gives false even after a
    // successful request.
    co_await getRoutesForUser(u, {});
    if (onComplete) onComplete(u.hasRoute(route));
}

engine::Routine OnlineRouteProvider::redeemCoupon(RouteObject& r, User& u, std::string coupon, ResultCallback onResult) {
    // The code is typed by the user, so it is escaped: in A&B the bare & would end the value and B
    // would be taken for another parameter.
    const std::string url =
        requestUrl(API_CONSUME_COUPON, engine::Uri::escapeDataString(coupon), r.id, u.userid, accessToken());
    // Sent directly instead of as a batch job, because the decision needs the response status,
    // which the batch callbacks do not carry.
    auto request = engine::WebRequest::get(url);
    request->send();
    co_await request;
    const long status = request->responseCode();
    BatchResult batch;
    // The routes are fetched again whatever the status was, since an accepted coupon changes what
    // the user owns. The result needs both parts: a 200 with a failed refresh gives false, and so
    // does a 404 with a successful one.
    co_await getRoutesForUser(u, batch.record());
    // Only an exact 200 counts: the server refuses a coupon with another status.
    if (onResult) onResult(batch.succeeded() && status == 200);
}

// --- route details -------------------------------------------------------------------

void OnlineRouteProvider::postDownloadHit(const RouteObject& r) {
    const std::string routeId = std::to_string(r.id);
    // Sent without waiting, and the answer is not looked at, so a hit that fails does not hold up
    // or fail the route details.
    engine::WebRequest::postForm(requestUrl(API_DOWNLOAD_HIT, routeId, accessToken()), {{"routeid", routeId}})->send();
}

engine::Routine OnlineRouteProvider::getDetailsForRoute(QuonApp& app, RouteObject& r, DetailsCallback onComplete,
                                                        bool metaOnly, ProgressCallback onProgress, User* u,
                                                        VerifyBytesCallback verifyBytes) {
    const AliveToken alive = aliveToken();
    const std::weak_ptr<int> weak = alive;
    // The POI callback appends, so without this a second call for a route with 5 POIs would leave
    // 10. The clear must stay before the batch.
    r.routepois.clear();
    r.navigation_points.clear();
    postDownloadHit(r);
    // The route's own files (tutorials, compass images) join the media download.
    auto files = std::make_shared<FileUriMapping>();
    // Gathered now but used only after the AR step; the shared pointer carries the list through
    // getARForPois into the media download.
    RouteContentDownloads::addRouteFiles(app, r, *files);

    const std::string token = accessToken();
    std::vector<JobPtr> jobs;
    // A route without a line file gets no job for it, so the lack of one does not make the batch
    // fail.
    if (!r.route.route_file.empty()) {
        const std::string url = r.route.route_file;
        // Asks for a plain text reply, because the route line is handed to fromJavaScriptString
        // and not read as a JSON record.
        jobs.push_back(jsonFetch(url, [weak, route = &r, url](bool success) {
            if (weak.expired()) return;
            if (success) {
                route->route.fromJavaScriptString(storedReply(url));
            } else {
                engine::Log::error("Something went wrong getting the route line " + RequestLog::masked(url));
            }
        }, DM::Jobs::PlayerPrefsJob::Reply::Text));
    }
    const std::string poisUrl = requestUrl(API_POIS_FOR_ROUTE, token, r.id, locale());
    jobs.push_back(jsonFetch(poisUrl, [weak, route = &r, poisUrl](bool success) {
        if (!success || weak.expired()) return;
        auto root = readStored<RoutepoisRoot>(poisUrl);
        if (!root) return;
        for (RoutepoiHolder& holder : root->routepois) {
            // The images belong to the holder, so they must be copied into the POI before it is
            // moved into the route.
            holder.copyImagesToPoi();
            route->routepois.push_back(std::move(holder.routepoi));
        }
    }));
    const std::string navsUrl = requestUrl(API_NAVS_FOR_ROUTE, token, r.id, locale());
    jobs.push_back(jsonFetch(navsUrl, [weak, route = &r, navsUrl](bool success) {
        if (weak.expired()) return;
        if (!success) {
            engine::Log::warning(RequestLog::masked(navsUrl) + " omitted");
            return;
        }
        // Merged into the route itself rather than into a new record, so what the other callbacks
        // have put there is kept.
        mergeStored(navsUrl, *route);
    }));

    BatchResult batch;
    co_await runBatch(std::move(jobs), batch.record());
    // A failed or aborted batch is reported as three times false, without a look at the price, and
    // the AR and media stages are not started.
    if (!batch.succeeded()) {
        if (onComplete) onComplete(false, false, false);
        co_return;
    }
    BatchResult content;
    // This must wait for the first batch, because the AR requests are built from the POIs it put
    // into the route.
    co_await getARForPois(r, content.record(), metaOnly, std::move(onProgress), std::move(verifyBytes), files);
    decidePrice(r, u, content.ok, content.aborted, onComplete);
}

void OnlineRouteProvider::decidePrice(const RouteObject& r, const User* u, bool completed, bool interrupted,
                                      const DetailsCallback& onComplete) {
    if (!onComplete) return;
    // An interrupted download ends as a plain failure: the second flag stays false, so the caller
    // does not learn the difference.
    if (!completed || interrupted) {
        onComplete(false, false, false);
        return;
    }
    // The server's decimal text, never the device's number format ("2.50" is not 250).
    const std::optional<double> price = engine::Culture::invariant().parseNumber(r.route.price);
    // Without a usable price the route is not ok, yet the last flag is true, so it is not taken
    // for a free one.
    if (!price || std::isnan(*price)) {
        onComplete(false, false, true);
    } else if (*price > 0.0) {
        // A price of "2.50" gives (true, false, true) without a user or for one who lacks the
        // route, and (true, false, false) for an owner. "0" falls to the last branch and needs no
        // acquisition.
        onComplete(true, false, u ? !u->hasRoute(r) : true);
    } else {
        onComplete(true, false, false);
    }
}

engine::Routine OnlineRouteProvider::getARForPois(RouteObject& r, BatchCallback onComplete, bool metaOnly,
                                                  ProgressCallback onProgress, VerifyBytesCallback verifyBytes,
                                                  std::shared_ptr<FileUriMapping> fileUriMapping) {
    const AliveToken alive = aliveToken();
    const std::string token = accessToken();
    std::vector<JobPtr> jobs;
    for (std::size_t i = 0; i < r.routepois.size(); ++i) {
        const Routepoi& poi = r.routepois[i];
        // Only POIs marked as having AR cost a request; the index still counts the skipped ones,
        // so it fits the list in the callback.
        if (!poi.has_ar) continue;
        const std::string url = requestUrl(API_AR_FOR_POI, token, poi.id, locale());
        jobs.push_back(jsonFetch(url, [weak = std::weak_ptr<int>(alive), route = &r, i, id = poi.id, url](bool success) {
            if (!success || weak.expired()) return;
            Routepoi* target = poiAt(*route, i, id);
            if (!target) return;
            // A reply that does not read leaves the POI as it was.
            if (auto holder = readStored<ARHolder>(url)) target->fromARHolder(*holder);
        }));
    }
    BatchResult batch;
    co_await runBatch(std::move(jobs), batch.record());
    // With metaOnly the step ends here with the AR outcome, and neither the file list nor the byte
    // check is used. A failed AR batch ends it too, before the media are asked for.
    if (!batch.ok || metaOnly) {
        if (onComplete) onComplete(batch.ok, false);
        co_return;
    }
    // The helper lives in this frame while its routine is awaited, so it outlasts the download
    // that runs on it. The POIs it gets already carry their AR data.
    RouteContentDownloads downloads(m_DownloadManager.get(), m_CachingFacade.get());
    co_await downloads.getPoiContent(r.routepois, std::move(onComplete), std::move(onProgress), std::move(verifyBytes),
                                     std::move(fileUriMapping));
}

// --- media ---------------------------------------------------------------------------

engine::Routine OnlineRouteProvider::getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) {
    // Built anew for this call from the two scene references, and kept in the frame until the
    // awaited download has ended.
    RouteContentDownloads downloads(m_DownloadManager.get(), m_CachingFacade.get());
    co_await downloads.getAppImages(app, std::move(onComplete), std::move(onProgress));
}

engine::Routine OnlineRouteProvider::getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback onProgress) {
    // Works on the routes and retailers the app holds at this moment, so the steps that fill them
    // have to come first.
    RouteContentDownloads downloads(m_DownloadManager.get(), m_CachingFacade.get());
    co_await downloads.getImages(app, std::move(onComplete), std::move(onProgress));
}
