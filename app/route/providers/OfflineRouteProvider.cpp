/*
 * Answers the provider steps from reply texts kept in the preferences and from files on the
 * device. The public routines mostly hand over to the helpers at the top, which rebuild a request
 * URL, look its text up, read or merge it into the caller's record and return whether that worked;
 * the routine then passes this on to the callback. The caller's records are the state that links
 * the steps. The app record comes first because its id is part of the later URLs, then themes,
 * then routes, since starting points and images are found by walking the routes of app.themes.
 */
#include "app/route/providers/OfflineRouteProvider.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <set>

#include "app/route/records/AppHolder.h"
#include "app/route/records/ApppoisRoot.h"
#include "app/route/records/EventKeyRenaming.h"
#include "app/route/records/ICachable.h"
#include "app/route/records/JsonPresence.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/shared/RequestLog.h"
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
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"

namespace {

// The code is part of most lookup keys, so after a language switch the same request has another
// key, and replies stored under the former language are not found.
std::string locale() { return platform::Localization::currentLanguageCode(); }

// The stored reply of the URL, logging when there is none: offline, a missing copy is
// what makes a step fail, and the log tells which one.
std::optional<std::string> stored(const std::string& url) {
    // An empty text stands for a missing one, so a reply that was stored empty also counts as
    // missing.
    std::string text = OfflineRouteProvider::storedReply(url);
    if (text.empty()) {
        // Request URLs carry the access token as a query value, so the masked form goes to the
        // log.
        engine::Log::warning(std::string(OfflineRouteProvider::LOG_TAG) + " No stored reply for " +
                             RequestLog::masked(url));
        return std::nullopt;
    }
    return text;
}

// The stored reply read as a record; nothing when it is missing or does not read.
template <class T>
std::optional<T> readStored(const std::string& url) {
    auto text = stored(url);
    if (!text) return std::nullopt;
    // A text that does not read gives the same empty result as a missing one. The two can be told
    // apart in the log, where the missing one leaves its warning.
    return engine::JsonUtility::FromJson<T>(*text);
}

// The stored reply merged into the record; false when it is missing or does not read.
template <class T>
bool mergeStored(const std::string& url, T& record) {
    auto text = stored(url);
    // The && keeps the record out of the call when there is no text. The merge works on the
    // caller's record in place, so an app goes through several such steps and gathers their
    // results.
    return text && engine::JsonUtility::FromJsonOverwrite(*text, record);
}

// A translation into the source under the language's name, adding the language when the
// source lacks it; false when the text is not a translation file.
bool loadTranslation(platform::LanguageSource& source, const std::string& name, const std::string& code,
                     std::string_view text) {
    // The text is read before the source is touched, so one that is no translation file does not
    // add a language without terms.
    auto terms = TranslationFile::read(text);
    if (!terms) return false;
    int index = source.findLanguage(name);
    if (index == platform::LanguageSource::NOT_FOUND) {
        source.addLanguage(name, code);
        // The lookup is repeated to get the index of the added language. If the source still does
        // not know the name, the terms are dropped and the result is true all the same, because
        // the text itself was readable.
        index = source.findLanguage(name);
    }
    if (index != platform::LanguageSource::NOT_FOUND) AbstractRouteProvider::addDataToSource(source, index, *terms);
    return true;
}

// The themes reply is merged first, so the feature and language checks below see the app as that
// reply leaves it. Without a themes reply the step ends before a translation is loaded.
bool loadThemesAndTranslations(QuonApp& app, platform::LanguageSource& languageSource,
                               const std::string& defaultTranslation, const User* u) {
    const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_GET_THEMES,
                                                              AbstractRouteProvider::accessToken(), app.id, locale(),
                                                              AbstractRouteProvider::userIdText(app, u));
    if (!mergeStored(url, app)) return false;
    // One built-in translation serves an app without the feature or without listed languages. Its
    // result is not looked at, so the themes alone decide the outcome here.
    if (!app.HasFeature(OptionalFeature::MULTI_LANGUAGE) || app.app_languages.empty()) {
        loadTranslation(languageSource, "Nederlands", "nl", defaultTranslation);
        return true;
    }
    bool allFound = true;
    for (const AppLanguage& language : app.app_languages) {
        // A language file is stored under its own address from the record, not under a request
        // format. A missing file does not end the loop: with the second of three absent, the first
        // and third are still loaded and the step returns false.
        auto text = stored(language.json_url);
        if (!text || !loadTranslation(languageSource, language.name, language.locale, *text)) allFound = false;
    }
    return allFound;
}

// The user id is part of the key, so routes stored for one user are found for another only when
// userIdText gives the same text for both, as it does with accounts disabled.
bool loadRoutes(QuonApp& app, const User* u) {
    const std::string token = AbstractRouteProvider::accessToken();
    const std::string userId = AbstractRouteProvider::userIdText(app, u);
    bool allFound = true;
    for (Theme& theme : app.themes) {
        const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_ROUTES_FOR_THEME, token,
                                                                  theme.id, locale(), userId);
        auto holder = readStored<RouteHolder>(url);
        if (!holder) {
            // The remaining themes are still filled, so the app can hold the routes of some themes
            // even though the step reports failure.
            allFound = false;
            continue;
        }
        // New routes go behind those the theme already has. The bounds pass then covers the whole
        // list and needs the routes in place, since it writes to the theme's own copies.
        for (RouteObject& route : holder->routes) theme.routes.push_back(std::move(route));
        for (RouteObject& route : theme.routes) AbstractRouteProvider::applyThemeBounds(theme.theme, route.route);
    }
    return allFound;
}

// The starting point the online provider gave a route without one of its own: its index in
// the theme as id, at its first POI. A stored reply without POIs gives none and is no failure,
// as it was none online.
bool deriveStartingPoint(RouteObject& route, std::size_t indexInTheme, const std::string& token) {
    // This is the URL under which getDetailsForRoute stores the POIs online, so the token, route
    // id and language code must stand in the same order here.
    const std::string url =
        AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_POIS_FOR_ROUTE, token, route.id, locale());
    auto root = readStored<RoutepoisRoot>(url);
    if (!root) return false;
    if (!root->routepois.empty()) {
        // The index counts within one theme: the third route passes 2, and the first routes of two
        // themes both pass 0.
        const Routepoi& first = root->routepois.front().routepoi;
        route.route.setStartingpoint(
            Startingpoint::derived(static_cast<int>(indexInTheme), route.id, first.latitude, first.longitude));
    }
    return true;
}

bool loadStartingPoints(QuonApp& app) {
    const std::string token = AbstractRouteProvider::accessToken();
    // Spans all themes, so a starting point shared by routes of different themes is handled once
    // too.
    std::set<std::string> handled;
    bool allFound = true;
    for (Theme& theme : app.themes) {
        for (std::size_t i = 0; i < theme.routes.size(); ++i) {
            RouteObject& route = theme.routes[i];
            if (route.route.startingpoint_id == 0) {
                // A derived starting point does not go through the set, because its lookup URL
                // holds the route's own id.
                if (!deriveStartingPoint(route, i, token)) allFound = false;
                continue;
            }
            const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_GET_STARTINGPOINT,
                                                                      token, route.route.startingpoint_id, locale());
            // Routes sharing a starting point: the first one gets the record.
            if (!handled.insert(url).second) continue;
            // The raw text is kept beside the parsed record because the presence check below needs
            // it: a parsed record alone does not show whether the object was in the reply.
            auto text = stored(url);
            auto holder = text ? engine::JsonUtility::FromJson<StartingpointHolder>(*text) : std::nullopt;
            if (!holder) {
                allFound = false;
                continue;
            }
            if (JsonPresence::hasObject(*text, "startingpoint")) {
                // The id stands on the holder, outside the nested object, and must be copied in
                // before the record is handed to the route.
                holder->startingpoint.id = holder->id;
                route.route.setStartingpoint(holder->startingpoint);
            } else {
                // A reply without the object is a valid answer meaning no starting point, so the
                // route's is cleared and allFound stays as it is.
                route.route.clearStartingpoint();
            }
        }
    }
    return allFound;
}

// A record without an image address needs no file and counts as present. The break leaves just the
// inner loop, so later themes are still checked, but result stays false from then on.
bool imagesPresent(const QuonApp& app) {
    bool result = true;
    for (const Theme& theme : app.themes) {
        for (const RouteObject& route : theme.routes) {
            if (!route.image.url.empty() && !RecordFiles::isPresent(route.image.url)) {
                result = false;
                break;  // the rest of this theme
            }
        }
    }
    for (const RetailerHolder& retailer : app.retailers) {
        if (!retailer.image.url.empty() && !RecordFiles::isPresent(retailer.image.url)) return false;
    }
    return result;
}

// The keys are renamed before the merge, as in the online step, so that the same stored text fills
// app.events alike. The merge comes before the image check, so a missing image returns false with
// the events already in the app.
bool loadEvents(QuonApp& app) {
    const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_EVENTS_FOR_APP, app.id,
                                                              AbstractRouteProvider::accessToken(), locale());
    auto text = stored(url);
    if (!text || !engine::JsonUtility::FromJsonOverwrite(EventKeyRenaming::Apply(*text), app)) return false;
    // Online the events step ends with their images downloaded; offline they must be here.
    for (const EventHolder& event : app.events) {
        if (!event.image.url.empty() && !RecordFiles::isPresent(event.image.url)) return false;
    }
    return true;
}

bool loadAppPois(QuonApp& app) {
    const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_POIS_FOR_APP,
                                                              AbstractRouteProvider::accessToken(), app.id, locale());
    auto root = readStored<ApppoisRoot>(url);
    if (!root) return false;
    // Cleared only once the reply has been read, so a failed step leaves the earlier POIs in
    // place.
    app.appPois.clear();
    for (AppPoisHolder& holder : root->pois) {
        // The image belongs to the holder, and just the POI is kept, so it must be copied over
        // before the POI is moved out.
        holder.copyImageToPoi();
        app.appPois.push_back(std::move(holder.poi));
    }
    return true;
}

// The user's present routes are replaced only by a reply that reads; otherwise they stay and the
// step fails.
bool loadRoutesForUser(User& u) {
    const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_ROUTES_FOR_USER,
                                                              AbstractRouteProvider::accessToken(), u.userid, locale());
    auto holder = readStored<RouteHolder>(url);
    if (!holder) return false;
    u.setRoutes(std::move(holder->routes));
    return true;
}

// (ok, aborted, needsAquisition) from the route's decimal price text (read the same way on
// every device, as online) and whether it can be walked offline.
void decideDetails(RouteObject& r, const User* u, const IRouteProvider::DetailsCallback& onComplete) {
    // A price that does not read, or reads as not-a-number, keeps the defaults below and gives
    // (false, false, true).
    const std::optional<double> price = engine::Culture::invariant().parseNumber(r.route.price);
    bool ok = false;
    bool needsAquisition = true;
    if (price && !std::isnan(*price)) {
        // isCached rebuilds the route's POIs, so this check also changes r, and it is not run for
        // an unreadable price.
        ok = r.isCached();
        // A price of "2.50" gives true without a user or for one who lacks the route, and false
        // for an owner; "0" gives false for everyone. The value does not depend on ok.
        needsAquisition = *price > 0.0 && (!u || !u->hasRoute(r));
    }
    if (onComplete) onComplete(ok, false, needsAquisition);
}

}  // namespace

std::string OfflineRouteProvider::storedReply(const std::string& url) {
    // The key the online provider's fetches stored under: the URL as the engine reads it.
    return engine::Preferences::current().getString(engine::Uri(url).toString());
}

bool OfflineRouteProvider::IsCached(ICachable& cachable) { return cachable.isCached(); }

engine::Routine OfflineRouteProvider::getApp(std::string bundleIdentifier, AppCallback onComplete) {
    co_await engine::NextFrame{};
    auto holder = readStored<AppHolder>(requestUrl(API_GET_APP, accessToken(), bundleIdentifier, locale()));
    if (!onComplete) co_return;
    if (holder) {
        // The record moves into shared ownership, so the receiver can keep it after this routine
        // has ended.
        onComplete(true, std::make_shared<AppHolder>(std::move(*holder)));
    } else {
        onComplete(false, nullptr);
    }
}

engine::Routine OfflineRouteProvider::getEvents(QuonApp& app, BatchCallback onComplete) {
    co_await engine::NextFrame{};
    const bool ok = loadEvents(app);
    if (onComplete) onComplete(ok, false);
}

engine::Routine OfflineRouteProvider::getAppImages(QuonApp& app, BatchCallback onComplete, ProgressCallback) {
    co_await engine::NextFrame{};
    const bool ok = app.isCached();
    if (onComplete) onComplete(ok, false);
}

engine::Routine OfflineRouteProvider::getThemesAndTranslations(QuonApp& app, platform::LanguageSource& languageSource,
                                                               std::string defaultTranslation,
                                                               BatchCallback onComplete, User* u) {
    // The work is done before the routine yields, so the app, the language source and the user are
    // not touched after the frame wait.
    const bool ok = loadThemesAndTranslations(app, languageSource, defaultTranslation, u);
    if (onComplete) onComplete(ok, false);
    co_await engine::NextFrame{};
}

engine::Routine OfflineRouteProvider::getRoutes(QuonApp& app, BatchCallback onComplete, User* u) {
    co_await engine::NextFrame{};
    // The themes are read after the wait, so the routes go into the list as it stands in that
    // frame.
    const bool ok = loadRoutes(app, u);
    if (onComplete) onComplete(ok, false);
}

engine::Routine OfflineRouteProvider::getStartingPoints(QuonApp& app, BatchCallback onComplete) {
    co_await engine::NextFrame{};
    const bool ok = loadStartingPoints(app);
    if (onComplete) onComplete(ok, false);
}

engine::Routine OfflineRouteProvider::getRetailers(QuonApp& app, BatchCallback onComplete) {
    co_await engine::NextFrame{};
    const bool ok = mergeStored(requestUrl(API_RETAILERS_FOR_APP, accessToken(), app.id, locale()), app);
    if (onComplete) onComplete(ok, false);
}

engine::Routine OfflineRouteProvider::getImages(QuonApp& app, BatchCallback onComplete, ProgressCallback) {
    co_await engine::NextFrame{};
    const bool ok = imagesPresent(app);
    if (onComplete) onComplete(ok, false);
}

engine::Routine OfflineRouteProvider::aquireRouteForUser(QuonApp&, User& u, RouteObject& route,
                                                         ResultCallback onComplete) {
    co_await engine::NextFrame{};
    // The answer rests on the routes the user record holds now, so getRoutesForUser must have
    // filled them before.
    const bool owned = u.hasRoute(route);
    if (onComplete) onComplete(owned);
}

engine::Routine OfflineRouteProvider::getRoutesForUser(User& u, BatchCallback onComplete) {
    const bool ok = loadRoutesForUser(u);
    if (onComplete) onComplete(ok, false);
    co_await engine::NextFrame{};
}

engine::Routine OfflineRouteProvider::getDetailsForRoute(QuonApp&, RouteObject& r, DetailsCallback onComplete, bool,
                                                         ProgressCallback, User* u, VerifyBytesCallback) {
    // The callback runs before the wait, when isCached may already have rebuilt the POIs in r.
    decideDetails(r, u, onComplete);
    co_await engine::NextFrame{};
}

engine::Routine OfflineRouteProvider::redeemCoupon(RouteObject& r, User&, std::string, ResultCallback onResult) {
    co_await engine::NextFrame{};
    engine::Log::info(std::string(LOG_TAG) + " No coupon can be redeemed without a network (route " +
                          std::to_string(r.id) + ")",
                      this);
    if (onResult) onResult(false);
}

engine::Routine OfflineRouteProvider::getAppPois(QuonApp& app, ResultCallback onComplete) {
    co_await engine::NextFrame{};
    const bool ok = loadAppPois(app);
    if (onComplete) onComplete(ok);
}
