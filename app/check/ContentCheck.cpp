/*
 * Asks the server for an app's records in waves, judges them and writes what is wrong to the
 * caller's report. Each wave's URLs come from the records of earlier ones: the app, its themes,
 * their routes, starting points, app lists, then POIs and navigation points, and AR. The files
 * they name follow, and last the same records in the other languages. Replies are kept by URL in
 * ReplyFetch, so a step first fetches a list and then reads each reply by building the same URL
 * again. Stage holds what the routines share, and texts pile up in it by language until they are
 * compared at the very end.
 */
#include "app/check/ContentCheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/check/MediaCheck.h"
#include "app/check/MediaInventory.h"
#include "app/check/ProjectsCheck.h"
#include "app/check/ReplyFetch.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "app/shared/RequestLog.h"
#include "app/route/records/ARHolder.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/ApppoisRoot.h"
#include "app/route/records/EventKeyRenaming.h"
#include "app/route/records/JsonPresence.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteDetails.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/RoutepoisRoot.h"
#include "app/route/records/StartingpointHolder.h"
#include "app/route/records/TranslationFile.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/json/JsonUtility.h"
#include "networkingtoolkit/ProjectApi.h"

using Provider = AbstractRouteProvider;
namespace NT = RerivavOveda::NetworkingToolkit::Classes;

namespace {

// Routes whose details go in one batch: small enough for steady progress, large enough
// that the batches' own frames do not add up.
constexpr std::size_t ROUTES_PER_BATCH = 100;

// A fetched reply as the record it should read as; nothing, with a finding, when it did not
// come, is the server's "no such record" (an HTTP 400, stored as "{}"), or does not read.
template <class T>
std::optional<T> readReply(const ReplyFetch& replies, const std::string& url, const RecordPath& path,
                           std::string_view what, CheckReport& report) {
    // The outcome is looked up by the URL, so it must be the very string given to fetch earlier.
    // The masked form is for the report only.
    const ReplyFetch::Outcome& outcome = replies.outcome(url);
    const std::string masked = RequestLog::masked(url);
    if (!outcome.ok) {
        report.error(CheckFinding::REPLY, path, masked, fmt::format("the {} reply did not come: {}", what, outcome.reason));
        return std::nullopt;
    }
    // Tested before parsing, so that a missing record gets its own reason instead of passing as an
    // empty object.
    if (outcome.text == "{}") {
        report.error(CheckFinding::REPLY, path, masked,
                     fmt::format("the server has no {} record here (HTTP 400)", what));
        return std::nullopt;
    }
    auto record = engine::JsonUtility::FromJson<T>(outcome.text);
    // The empty optional is returned as it is, so a caller has one test for all three failures and
    // need not report again.
    if (!record) report.error(CheckFinding::REPLY, path, masked, fmt::format("the {} reply is no JSON object", what));
    return record;
}

// A list of URLs built step by step. (Braced lists inside routines trip GCC 12's coroutine
// frame handling; for the same compiler every routine here is built before it is awaited,
// see "Routines and GCC 12" in the architecture notes.)
std::vector<std::string> listOf(const std::string& url) {
    std::vector<std::string> urls;
    urls.push_back(url);
    return urls;
}

}  // namespace

// Lives in run for the whole check and is handed by reference to checkRoutes and
// checkOtherLanguages, which run awaits before it ends. The report is a reference too and must
// outlive the stage.
struct ContentCheck::Stage {
    // Members are initialised in the order they are declared, not in the order of this list.
    // options must stay declared before appPath, which reads the bundle from the member after the
    // parameter has been moved into it.
    Stage(CheckOptions o, CheckReport& r, ReplyFetch f)
        : options(std::move(o)), report(r), replies(std::move(f)), appPath(RecordPath::app(options.bundle)),
          token(Provider::accessToken()) {}

    CheckOptions options;
    CheckReport& report;
    ReplyFetch replies;
    RecordPath appPath;
    std::string token;
    std::string locale;  // the language the records and media are checked in
    // The languages after the first, from which only texts are taken.
    std::vector<std::string> others;
    // Grows as the check goes on: the app reply first, then themes, routes, app lists, and the
    // POIs and navigation points of the checked routes.
    QuonApp app;
    struct Checked {
        // Positions in app.themes and in that theme's routes, not ids. Once the list of checked
        // routes is built, neither list may be reordered, shortened or replaced, or these would
        // point at other routes.
        std::size_t theme, route;
        RecordPath path;
        // True once the route's starting point reply really held a starting point; the geography
        // check is told of it.
        bool ownStartingpoint = false;
    };
    std::vector<Checked> routes;
    std::map<std::string, ContentRules::Texts> texts;  // by language

    RouteObject& route(const Checked& c) { return app.themes[c.theme].routes[c.route]; }

    // The app POIs and, when their features are on, the retailers and events, in a language.
    std::vector<std::string> appListUrls(const std::string& language) const {
        std::vector<std::string> urls;
        urls.push_back(url(Provider::API_POIS_FOR_APP, app.id, language));
        if (app.HasFeature(OptionalFeature::RETAILERS)) urls.push_back(url(Provider::API_RETAILERS_FOR_APP, app.id, language));
        if (app.HasFeature(OptionalFeature::EVENTS)) {
            // This request takes the app id before the token, the reverse of what url() passes, so
            // it is built directly. readAppLists must build it in the same way to find the reply.
            urls.push_back(Provider::requestUrl(Provider::API_EVENTS_FOR_APP, app.id, token, language));
        }
        return urls;
    }
    // Features and id are read from app, while the records go to into. That lets one method serve
    // the first language, where into is app itself, and the others, where into is a bare record
    // without features. The replies must have been fetched with appListUrls for the same language.
    void readAppLists(const std::string& language, QuonApp& into, CheckReport& to) const {
        const std::string appPoisUrl = url(Provider::API_POIS_FOR_APP, app.id, language);
        if (auto root = readReply<ApppoisRoot>(replies, appPoisUrl, appPath / "app POIs", "app POIs", to)) {
            for (AppPoisHolder& holder : root->pois) {
                // Has to come before the move on the next line, which takes the POI out of the
                // holder.
                holder.copyImageToPoi();
                into.appPois.push_back(std::move(holder.poi));
            }
        }
        if (app.HasFeature(OptionalFeature::RETAILERS)) {
            const std::string retailersUrl = url(Provider::API_RETAILERS_FOR_APP, app.id, language);
            if (auto read = readReply<QuonApp>(replies, retailersUrl, appPath / "retailers", "retailers", to)) {
                into.retailers = std::move(read->retailers);
            }
        }
        if (!app.HasFeature(OptionalFeature::EVENTS)) return;
        const std::string eventsUrl = Provider::requestUrl(Provider::API_EVENTS_FOR_APP, app.id, token, language);
        // Events do not go through readReply when they arrive well, because their keys must be
        // renamed in the text before it is parsed.
        const ReplyFetch::Outcome& events = replies.outcome(eventsUrl);
        QuonApp read;
        if (!events.ok || events.text == "{}") {
            // Called for the finding alone. The condition above matches the two cases in which
            // readReply reports and returns before parsing, so its result can be dropped.
            readReply<QuonApp>(replies, eventsUrl, appPath / "events", "events", to);
        } else if (engine::JsonUtility::FromJsonOverwrite(EventKeyRenaming::Apply(events.text), read)) {
            into.events = std::move(read.events);
        } else {
            to.error(CheckFinding::REPLY, appPath / "events", RequestLog::masked(eventsUrl), "the events reply is no JSON object");
        }
    }
    std::string url(std::string_view format, int id, const std::string& language) const {
        return Provider::requestUrl(format, token, id, language);
    }
};

// The options are taken by value, so the routine keeps its own copy while it is suspended. The
// report is a reference that must stay alive until the routine ends, and m_DownloadManager must be
// set before the start.
engine::Routine ContentCheck::run(CheckOptions options, CheckReport& report) {
    report.bundle = options.bundle;
    Stage stage(options, report, ReplyFetch(m_DownloadManager.get(), options.fetching));
    // The first request needs a language before the app's own list is known, since that list comes
    // with the reply. This is therefore a guess that the lines below may replace.
    const std::string firstAsked = options.languages.empty() ? "nl" : options.languages.front();

    // The app lookup, also the probe of the server.
    const std::string appUrl = Provider::requestUrl(Provider::API_GET_APP, stage.token, options.bundle, firstAsked);
    {
        auto fetch = stage.replies.fetch(listOf(appUrl));
        co_await std::move(fetch);
    }
    // A server that cannot be reached ends the check here without a finding; the flag alone makes
    // the exit status 3. An error reply from a server that does answer goes on to readReply and
    // becomes a finding.
    if (stage.replies.outcome(appUrl).unreachable) {
        report.unreachable = true;
        report.unreachableReason = fmt::format("{} ({})", stage.replies.outcome(appUrl).reason, RequestLog::masked(appUrl));
        co_return;
    }
    auto holder = readReply<AppHolder>(stage.replies, appUrl, stage.appPath, "app", report);
    if (!holder) co_return;
    // A reply can parse well and still name no app, which shows as an id of 0. Going on would
    // build all later URLs from that id.
    if (holder->app.id == 0) {
        report.error(CheckFinding::REPLY, stage.appPath, RequestLog::masked(appUrl), "the server knows no app of this bundle identifier");
        co_return;
    }
    QuonApp& app = stage.app;
    app = holder->app;
    // Features, languages and tutorials stand beside the app in the reply, not inside it. They are
    // copied after the assignment above, which would overwrite them, and before the first
    // HasFeature call, which decides what is fetched.
    app.optional_features = holder->optional_features;
    app.app_languages = holder->app_languages;
    app.tutorials = holder->tutorials;
    ContentRules::checkFeatures(app, stage.appPath, report);
    ContentRules::checkLanguages(app, stage.appPath, report);

    // The languages: those asked for that the app offers, in the order asked.
    std::vector<std::string> offered;
    for (const AppLanguage& language : app.app_languages) {
        if (!language.locale.empty()) offered.push_back(language.locale);
    }
    std::vector<std::string> languages;
    if (options.languages.empty()) {
        languages = offered;
        auto dutch = std::find(languages.begin(), languages.end(), firstAsked);
        // Brings "nl" to the front and keeps the order of the rest: en, de, nl becomes nl, en, de.
        // If the app does not offer it, the app's own first language leads.
        if (dutch != languages.end()) std::rotate(languages.begin(), dutch, dutch + 1);
    } else {
        for (const std::string& code : options.languages) {
            if (std::find(offered.begin(), offered.end(), code) != offered.end()) {
                languages.push_back(code);
            } else {
                // An unknown code is reported and left out, and the check goes on with the
                // remaining ones.
                report.error(CheckFinding::TRANSLATION, stage.appPath.child("language", code), "",
                             "the app offers no such language");
            }
        }
    }
    // When no usable language is left, the check still runs in the language of the app lookup, so
    // the records and files are judged all the same.
    stage.locale = languages.empty() ? firstAsked : languages.front();
    if (languages.size() > 1) stage.others.assign(languages.begin() + 1, languages.end());

    // Themes and, with several languages, the translation files.
    const std::string themesUrl = Provider::requestUrl(Provider::API_GET_THEMES, stage.token, app.id, stage.locale,
                                                       Provider::userIdText(app, nullptr));
    std::vector<std::string> urls = listOf(themesUrl);
    const bool multi = app.HasFeature(OptionalFeature::MULTI_LANGUAGE);
    if (multi) {
        for (const AppLanguage& language : app.app_languages) urls.push_back(language.json_url);
    }
    {
        auto fetch = stage.replies.fetch(urls);
        co_await std::move(fetch);
    }
    if (multi) {
        // Texts of the translation files by language. A file that is absent, did not come or did
        // not read leaves its language out of the map, so checkTerms gets only those that were
        // read.
        std::map<std::string, std::map<std::string, std::string>> terms;
        for (const AppLanguage& language : app.app_languages) {
            if (language.json_url.empty()) continue;
            const RecordPath at = stage.appPath.child("language", language.locale) / "translation file";
            const ReplyFetch::Outcome& outcome = stage.replies.outcome(language.json_url);
            const std::string masked = RequestLog::masked(language.json_url);
            if (!outcome.ok) {
                report.error(CheckFinding::TRANSLATION, at, masked, "the translation file did not come: " + outcome.reason);
            } else if (auto read = TranslationFile::read(outcome.text)) {
                terms[language.locale] = std::move(*read);
            } else {
                report.error(CheckFinding::TRANSLATION, at, masked,
                             "the translation file is no JSON object of texts, so the app shows no texts in this language");
            }
        }
        // Waits until the loop has ended, because it takes the texts of all the languages
        // together.
        ContentRules::checkTerms(terms, stage.appPath, report);
    }
    {
        auto themes = readReply<QuonApp>(stage.replies, themesUrl, stage.appPath / "themes", "themes", report);
        // Without themes there are no routes to find, so the check stops with what it has reported
        // so far, and report.app stays null.
        if (!themes) co_return;
        app.themes = std::move(themes->themes);
    }
    for (const Theme& theme : app.themes) ContentRules::checkColour(theme.theme, stage.appPath.child("theme", theme.id), report);

    // Each theme's routes.
    urls.clear();
    // Used for fetching and again for reading, so that both sides form the same URL.
    auto routesUrl = [&](int themeId, const std::string& language) {
        return Provider::requestUrl(Provider::API_ROUTES_FOR_THEME, stage.token, themeId, language,
                                    Provider::userIdText(app, nullptr));
    };
    for (const Theme& theme : app.themes) urls.push_back(routesUrl(theme.id, stage.locale));
    {
        auto fetch = stage.replies.fetch(urls);
        co_await std::move(fetch);
    }
    for (Theme& theme : app.themes) {
        const RecordPath themePath = stage.appPath.child("theme", theme.id);
        if (auto holder = readReply<RouteHolder>(stage.replies, routesUrl(theme.id, stage.locale), themePath / "routes", "routes", report)) {
            // After a failed reply this is skipped and the theme keeps whatever routes the themes
            // reply gave it. The other themes are still read.
            theme.routes = std::move(holder->routes);
        }
        // Done here, before the geography checks and the copies made for the report, so that both
        // see the routes after this step.
        for (RouteObject& route : theme.routes) Provider::applyThemeBounds(theme.theme, route.route);
    }

    // The routes to check; unpublished ones are listed apart unless named.
    for (std::size_t t = 0; t < app.themes.size(); ++t) {
        const Theme& theme = app.themes[t];
        for (std::size_t r = 0; r < theme.routes.size(); ++r) {
            const RouteObject& route = theme.routes[r];
            const RecordPath path = stage.appPath.child("theme", theme.id).child("route", route.id);
            const bool named = std::find(options.routes.begin(), options.routes.end(), route.id) != options.routes.end();
            // With a list of routes given, the others are passed over without a trace: they do not
            // appear among the unpublished either. If only 12 is asked for, route 12 is checked
            // even with status 0 and route 13 is not mentioned.
            if (!options.routes.empty() && !named) continue;
            // A status of 1 on either the outer record or the inner route is enough to count as
            // published.
            if (route.status != 1 && route.route.status != 1 && !named) {
                report.unpublished.push_back({route.id, route.route.name.empty() ? route.name : route.route.name, path.text()});
                continue;
            }
            // Positions are stored because the route itself stays in app, where later steps fill
            // it in.
            stage.routes.push_back({t, r, path, false});
        }
    }

    // Their starting points, each asked once and reported once.
    urls.clear();
    for (const Stage::Checked& checked : stage.routes) {
        const int id = stage.route(checked).route.startingpoint_id;
        if (id != 0) urls.push_back(stage.url(Provider::API_GET_STARTINGPOINT, id, stage.locale));
    }
    {
        auto fetch = stage.replies.fetch(urls);
        co_await std::move(fetch);
    }
    std::set<int> startingpointsReported;
    for (Stage::Checked& checked : stage.routes) {
        RouteObject& route = stage.route(checked);
        const int id = route.route.startingpoint_id;
        if (id == 0) continue;  // the route starts at its first POI
        const std::string url = stage.url(Provider::API_GET_STARTINGPOINT, id, stage.locale);
        const RecordPath at = checked.path.child("starting point", id);
        // insert tells whether the id is new. If routes 3 and 5 share starting point 8, a fault of
        // it is reported at route 3 and goes to the throwaway report at route 5.
        const bool first = startingpointsReported.insert(id).second;
        // A starting point shared by routes is reported at the first of them only.
        CheckReport ignored;
        auto holder = readReply<StartingpointHolder>(stage.replies, url, at, "starting point", first ? report : ignored);
        // A reply without the object can still parse, leaving a starting point of default values.
        // The text is therefore searched for the object before the record is believed.
        if (holder && JsonPresence::hasObject(stage.replies.outcome(url).text, "startingpoint")) {
            // Done for each route that shares the point, not just the first; only the reporting is
            // limited to one.
            route.route.startingpoint = holder->startingpoint;
            checked.ownStartingpoint = true;
        } else if (holder && first) {
            report.error(CheckFinding::REPLY, at, RequestLog::masked(url), "the starting point reply holds no starting point");
        }
    }
    for (const int id : options.routes) {
        // Routes asked for by id are not dropped for their status, so one that is absent from the
        // list was in none of the route lists that were read.
        const bool found = std::any_of(stage.routes.begin(), stage.routes.end(),
                                       [&](const Stage::Checked& c) { return stage.route(c).id == id; });
        if (!found) report.error(CheckFinding::REPLY, stage.appPath.child("route", id), "", "no theme of the app has this route");
    }

    // App POIs, retailers and events.
    {
        auto fetch = stage.replies.fetch(stage.appListUrls(stage.locale));
        co_await std::move(fetch);
    }
    // The app is both the source of the feature flags and the target here. It must run before the
    // texts and the geography below, which are taken from the filled app.
    stage.readAppLists(stage.locale, app, report);
    ContentRules::collectTexts(app, stage.texts[stage.locale], stage.appPath);
    ContentRules::checkAppGeography(app, stage.appPath, report);

    // Must finish before the inventory is built, because it puts the POIs, navigation points and
    // AR data into the routes that addRoute is given.
    auto routes = checkRoutes(stage);
    co_await std::move(routes);

    // Every file, once.
    MediaInventory inventory;
    if (!options.appsIdentifier.empty() && !NT::ProjectApi::ApiBaseUrl().empty()) {
        ProjectsCheck projects(report, inventory);
        auto delivery = projects.run(options.appsIdentifier, options.appsVersion, stage.appPath);
        co_await std::move(delivery);
    }
    inventory.addApp(app, stage.appPath);
    for (const Stage::Checked& checked : stage.routes) inventory.addRoute(stage.route(checked), checked.path);
    MediaCheck::Options mediaOptions;
    mediaOptions.headOnly = options.headOnly;
    mediaOptions.largeFileBytes = options.largeFileBytes;
    // The same callback is given to ReplyFetch above, so record requests and file requests are
    // seen by one observer.
    mediaOptions.observer = options.fetching;
    // Under the device folder, so it goes when a temporary device is removed.
    mediaOptions.scratch = engine::Engine::current()->application().deviceFolder() / "check";
    // Maps a route file to the report's copies of the routes that name it. If routes 3 and 7 name
    // one file, a single read gives both their line. The raw pointers stay good because
    // report.routes keeps the copies and is not changed while the files are checked.
    std::map<std::string, std::vector<RouteObject*>> lineOwners;
    for (CheckReport::Route& route : report.routes) lineOwners[route.details->route.route_file].push_back(route.details.get());
    // Captures lineOwners by reference, which holds because the map stays in this routine's frame
    // until media.run has ended. The line goes into the report's copies, not into app. A URL that
    // no route names finds an empty list and does nothing.
    mediaOptions.lineRead = [&lineOwners](const std::string& url, const RouteDetails& line) {
        for (RouteObject* route : lineOwners[url]) route->route.routeCoordinates = line.routeCoordinates;
    };
    MediaCheck media(report, mediaOptions);
    auto files = media.run(inventory);
    co_await std::move(files);

    auto others = checkOtherLanguages(stage);
    co_await std::move(others);
    // Comes last of the checks because it compares languages, and the other ones are only complete
    // after checkOtherLanguages.
    ContentRules::checkTexts(stage.texts, report);
    // Added rather than assigned, so a count already in the report is kept. It is read this late
    // because the other languages use the same ReplyFetch.
    report.urlsFetched += static_cast<int>(stage.replies.fetched());
    // A copy, since the stage and its app end with this routine while the report lives on.
    report.app = std::make_shared<QuonApp>(app);
}

// Works through the routes in groups, each in two waves: POIs and navigation points first, then
// the AR records of those POIs, whose ids are known only from the first wave. A route is judged
// once both are in.
engine::Routine ContentCheck::checkRoutes(Stage& stage) {
    CheckReport& report = stage.report;
    const int total = static_cast<int>(stage.routes.size());
    if (stage.options.progress) stage.options.progress(0, total);
    for (std::size_t begin = 0; begin < stage.routes.size(); begin += ROUTES_PER_BATCH) {
        // The last group may be smaller. With 250 routes the groups are 0 to 99, 100 to 199 and
        // 200 to 249, and progress gets 0, 100, 200 and 250 of 250. Without routes only the
        // opening call with 0 of 0 is made.
        const std::size_t end = std::min(stage.routes.size(), begin + ROUTES_PER_BATCH);
        std::vector<std::string> urls;
        for (std::size_t i = begin; i < end; ++i) {
            const int id = stage.route(stage.routes[i]).id;
            urls.push_back(stage.url(Provider::API_POIS_FOR_ROUTE, id, stage.locale));
            urls.push_back(stage.url(Provider::API_NAVS_FOR_ROUTE, id, stage.locale));
        }
        {
            auto fetch = stage.replies.fetch(urls);
            co_await std::move(fetch);
        }
        urls.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const Stage::Checked& checked = stage.routes[i];
            RouteObject& route = stage.route(checked);
            // Drops what the route list reply may have carried. Otherwise the POIs appended below
            // could be doubled, and a failed reply would leave old ones to be judged.
            route.routepois.clear();
            route.navigation_points.clear();
            const std::string poisUrl = stage.url(Provider::API_POIS_FOR_ROUTE, route.id, stage.locale);
            if (auto root = readReply<RoutepoisRoot>(stage.replies, poisUrl, checked.path / "POIs", "POIs", report)) {
                for (RoutepoiHolder& holder : root->routepois) {
                    // As with the app POIs, the images must be copied before the POI is moved out.
                    holder.copyImagesToPoi();
                    route.routepois.push_back(std::move(holder.routepoi));
                }
            }
            const std::string navsUrl = stage.url(Provider::API_NAVS_FOR_ROUTE, route.id, stage.locale);
            if (auto navs = readReply<RouteObject>(stage.replies, navsUrl, checked.path / "navigation points",
                                                   "navigation points", report)) {
                // The reply is read as a whole route, but only its navigation points are taken, so
                // the fields from the route list stay as they were.
                route.navigation_points = std::move(navs->navigation_points);
            }
            for (const Routepoi& poi : route.routepois) {
                if (poi.has_ar) urls.push_back(stage.url(Provider::API_AR_FOR_POI, poi.id, stage.locale));
            }
        }
        {
            auto fetch = stage.replies.fetch(urls);
            co_await std::move(fetch);
        }
        // A second pass over the same group, because the AR replies have only now arrived. A
        // failed one is reported and the POI simply stays without that data.
        for (std::size_t i = begin; i < end; ++i) {
            const Stage::Checked& checked = stage.routes[i];
            RouteObject& route = stage.route(checked);
            for (Routepoi& poi : route.routepois) {
                if (!poi.has_ar) continue;
                const std::string url = stage.url(Provider::API_AR_FOR_POI, poi.id, stage.locale);
                if (auto holder = readReply<ARHolder>(stage.replies, url, checked.path.child("POI", poi.id) / "AR", "AR", report)) {
                    poi.fromARHolder(*holder);
                }
            }
            ContentRules::checkPrice(route, checked.path, report);
            ContentRules::checkRouteGeography(route, checked.ownStartingpoint, checked.path, report);
            // After the AR data has been put into the POIs, so texts that came with it can be
            // collected too.
            ContentRules::collectTexts(route, stage.texts[stage.locale], checked.path);
            ++report.routesChecked;
            // Filled by position, in the order Route declares its members. The route is copied
            // when complete, and its line is added to that copy later, during the file check.
            report.routes.push_back({route.id, route.route.name, checked.path.text(),
                                     static_cast<std::int32_t>(route.routepois.size()),
                                     static_cast<std::int32_t>(route.navigation_points.size()),
                                     std::make_shared<RouteObject>(route)});
        }
        if (stage.options.progress) stage.options.progress(static_cast<int>(end), total);
    }
}

// Takes only texts from the other languages; files, prices and geography are not judged again. All
// ids are known from the first language, so one wave per language is enough. An app with
// retailers, events, one theme and three checked routes needs 3 lists, the app, the themes, 1
// route list and 6 route replies: 12 URLs.
engine::Routine ContentCheck::checkOtherLanguages(Stage& stage) {
    const QuonApp& app = stage.app;
    const std::string userId = Provider::userIdText(app, nullptr);
    for (const std::string& language : stage.others) {
        const std::string appUrl = Provider::requestUrl(Provider::API_GET_APP, stage.token, stage.options.bundle, language);
        const std::string themesUrl = Provider::requestUrl(Provider::API_GET_THEMES, stage.token, app.id, language, userId);
        std::vector<std::string> urls = stage.appListUrls(language);
        urls.push_back(appUrl);
        urls.push_back(themesUrl);
        for (const Theme& theme : app.themes) {
            urls.push_back(Provider::requestUrl(Provider::API_ROUTES_FOR_THEME, stage.token, theme.id, language, userId));
        }
        for (const Stage::Checked& checked : stage.routes) {
            urls.push_back(stage.url(Provider::API_POIS_FOR_ROUTE, stage.route(checked).id, language));
            urls.push_back(stage.url(Provider::API_NAVS_FOR_ROUTE, stage.route(checked).id, language));
        }
        {
            auto fetch = stage.replies.fetch(urls);
            co_await std::move(fetch);
        }

        // The same records in this language; a reply that fails here was already reported
        // in the first language or is reported now.
        QuonApp translated;
        // Only the texts are carried over. The record's id and features stay unset, which is why
        // the requests and readAppLists go by the stage's app instead.
        if (auto holder = readReply<AppHolder>(stage.replies, appUrl, stage.appPath, "app", stage.report)) {
            translated.info_text = holder->app.info_text;
            translated.tutorials = holder->tutorials;
        }
        if (auto themes = readReply<QuonApp>(stage.replies, themesUrl, stage.appPath / "themes", "themes", stage.report)) {
            translated.themes = std::move(themes->themes);
        }
        stage.readAppLists(language, translated, stage.report);
        // Creates the entry for this language. The reference stays valid because a map does not
        // move its elements.
        ContentRules::Texts& texts = stage.texts[language];
        ContentRules::collectTexts(translated, texts, stage.appPath);
        // Keyed by id, as the positions in Checked belong to the first language's lists and need
        // not match these. If two themes hold the same route, the later one is kept.
        std::map<int, RouteObject> routes;
        for (const Theme& theme : app.themes) {
            const std::string url = Provider::requestUrl(Provider::API_ROUTES_FOR_THEME, stage.token, theme.id, language, userId);
            const ReplyFetch::Outcome& outcome = stage.replies.outcome(url);
            // Passed over without a finding; the routes of this theme then have no texts of their
            // own below.
            if (!outcome.ok) continue;
            if (auto holder = engine::JsonUtility::FromJson<RouteHolder>(outcome.text)) {
                for (RouteObject& route : holder->routes) routes[route.id] = std::move(route);
            }
        }
        for (const Stage::Checked& checked : stage.routes) {
            RouteObject route;
            // A route this language does not have stays empty apart from the POIs and navigation
            // points read next, so its missing texts can show in the comparison.
            if (routes.count(stage.route(checked).id)) route = routes[stage.route(checked).id];
            const int id = stage.route(checked).id;
            if (auto root = engine::JsonUtility::FromJson<RoutepoisRoot>(
                    stage.replies.outcome(stage.url(Provider::API_POIS_FOR_ROUTE, id, language)).text)) {
                // The images are not copied here, as only texts are collected from these POIs.
                for (RoutepoiHolder& holder : root->routepois) route.routepois.push_back(std::move(holder.routepoi));
            }
            // Read onto the route that already holds the POIs, so that one call below collects the
            // texts of all its parts.
            engine::JsonUtility::FromJsonOverwrite(stage.replies.outcome(stage.url(Provider::API_NAVS_FOR_ROUTE, id, language)).text,
                                                   route);
            // The path is the one used for the first language, so a record goes by the same path
            // in the texts of both.
            ContentRules::collectTexts(route, texts, checked.path);
        }
    }
}
