/*
 * Runs the online route provider against a local HTTP server and checks four things: the requests
 * it sends, the reply copies it keeps in the preferences, the records it fills in and what its
 * callbacks report. A test builds app, user and route records, registers replies by endpoint, runs
 * a provider routine to its end with run() and then looks at the results. Replies, recorded
 * requests and stored copies outlive a single call, so tests with several cases clear whichever of
 * them would blur the next case. The last test starts its routine by hand instead, to stop it
 * halfway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/route/records/AppHolder.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/User.h"
#include "platform/l10n/LanguageSource.h"
#include "tests/app/route/OnlineProviderFixture.h"

using testsupport::Fault;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Sets the slug only, which is enough for the tests to switch a feature on by adding the result to
// optional_features.
OptionalFeature feature(std::string_view slug) {
    OptionalFeature f;
    f.slug = std::string(slug);
    return f;
}

// A startingpointId of 0 means the route has no point of its own, and getStartingPoints then
// derives one from the route's first POI.
RouteObject routeWith(int id, int startingpointId) {
    RouteObject r;
    r.id = id;
    r.route.startingpoint_id = startingpointId;
    return r;
}

// The app of most tests: id 7, two themes (3 and 4) whose routes share starting point 11.
QuonApp sampleApp() {
    QuonApp app;
    app.id = 7;
    // Sent as the user id when the accounts feature is disabled, whoever is logged in.
    app.default_user = 99;
    Theme a;
    a.id = 3;
    a.routes.push_back(routeWith(12, 11));
    Theme b;
    b.id = 4;
    b.routes.push_back(routeWith(13, 11));
    app.themes = {a, b};
    return app;
}

// An id of 0 stands for nobody logged in and is sent as an empty user id. The owned routes carry
// just their ids, which is what ownership is decided on here.
User userWith(int id, std::vector<int> owned = {}) {
    User u;
    u.userid = id;
    for (int routeId : owned) u.routes.push_back(routeWith(routeId, 0));
    return u;
}

// Puts a local server under the base fixture's provider, with helpers to register replies and to
// read back what was requested.
class OnlineRouteProviderTest : public OnlineProviderFixture {
protected:
    void SetUp() override {
        // The server has to run before its URL is handed to the provider below. If it fails to
        // start, the assertion ends the set-up and gtest skips the test body.
        ASSERT_TRUE(server.start());
        OnlineProviderFixture::SetUp();
        useBaseUrl(server.url("/v2/"));
    }
    void TearDown() override {
        // The reverse of the set-up: the base fixture is taken down while the server can still
        // answer.
        OnlineProviderFixture::TearDown();
        server.stop();
    }

    // Answers the endpoint whatever query is sent. Use the overload with a query when two requests
    // to one endpoint need different replies.
    void reply(const std::string& endpoint, std::string body, int status = 200) {
        server.route("GET", "/v2/" + endpoint, Reply{.status = status, .body = std::move(body), .contentType = "application/json"});
    }
    // A string as third argument selects this overload and is the query to match, while a number
    // there is the status of the overload above. The query has to equal the sent one, parameter
    // order included.
    void reply(const std::string& endpoint, const std::string& query, std::string body, int status = 200) {
        server.route("GET", "/v2/" + endpoint, query,
                     Reply{.status = status, .body = std::move(body), .contentType = "application/json"});
    }
    // Gives the full address in the form the provider also uses as the key of a stored reply, so
    // the query must list its parameters in the order they are sent.
    std::string url(const std::string& endpoint, const std::string& query) const {
        return server.url("/v2/" + endpoint + "?" + query);
    }
    // Matches on the path alone, so different queries and methods count together: a HEAD and a GET
    // of one file are two entries.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : server.requests()) {
            if (r.path == path) out.push_back(r);
        }
        return out;
    }
    // Every recorded GET as (path, query), sorted: the jobs of a batch run side by side.
    std::vector<std::pair<std::string, std::string>> gets() const {
        // Leaving out other methods keeps the POST of a download hit away from the comparisons. It
        // isn't awaited by the routine that causes it and could turn up at an unpredictable
        // moment.
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : server.requests()) {
            if (r.method == "GET") out.emplace_back(r.path, r.query);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before the server because the server's initializer takes its path. Members are
    // destroyed in reverse order, so the directory also outlasts the server that reads from it.
    testsupport::TempDir served{"quon-online-served"};
    testsupport::FixtureServer server{served.path()};
};

// --- requests -------------------------------------------------------------------------

TEST_F(OnlineRouteProviderTest, JsonFetchesSendTheirExactRequestsAndHeaders) {
    const std::string T = TOKEN;
    QuonApp app = sampleApp();
    User user = userWith(5);
    RouteObject route = routeWith(12, 11);
    route.route.route_file = server.url("/files/route12.js");
    platform::LanguageSource source;
    reply("createuserroute", "{}");
    reply("routesforuser", R"({"routes": []})");
    // One POI with AR and one without, so the details case below must send a single getar request,
    // for 21 and not for 22.
    reply("poisforroute", R"({"routepois": [{"routepoi": {"id": 21, "has_ar": true}}, {"routepoi": {"id": 22}}]})");
    reply("navpointsforroute", "{}");
    served.write("files/route12.js", "var route = L.polyline([[51.5,5.4]]);");

    using Op = std::function<engine::Routine()>;
    // Each operation is a lambda, so its routine is created only when its turn comes, after the
    // requests of the previous case have been cleared. Several endpoints have no reply registered,
    // which doesn't matter here: the table is about what is sent.
    const struct {
        const char* name;
        Op op;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"app", [&] { return provider->getApp("com.quon.sample", {}); },
         {{"/v2/appid", "access_token=" + T + "&bundle_id=com.quon.sample&locale=nl"}}},
        {"themes", [&] { return provider->getThemesAndTranslations(app, source, "{}", {}, &user); },
         {{"/v2/themesforapp", "access_token=" + T + "&app_id=7&locale=nl&user_id=5"}}},
        {"routes", [&] { return provider->getRoutes(app, {}, nullptr); },
         {{"/v2/routesfortheme", "access_token=" + T + "&theme_id=3&locale=nl&user_id="},
          {"/v2/routesfortheme", "access_token=" + T + "&theme_id=4&locale=nl&user_id="}}},
        // Both routes start at 11: one request.
        {"starting points", [&] { return provider->getStartingPoints(app, {}); },
         {{"/v2/getstartingpoint", "access_token=" + T + "&id=11&locale=nl"}}},
        {"retailers", [&] { return provider->getRetailers(app, {}); },
         {{"/v2/retailersforapp", "access_token=" + T + "&app_id=7&locale=nl"}}},
        {"events", [&] { return provider->getEvents(app, {}); },
         {{"/v2/eventsforapp", "app_id=7&access_token=" + T + "&locale=nl"}}},
        {"app pois", [&] { return provider->getAppPois(app, {}); },
         {{"/v2/poisforapp", "access_token=" + T + "&app_id=7&locale=nl"}}},
        {"routes for user", [&] { return provider->getRoutesForUser(user, {}); },
         {{"/v2/routesforuser", "access_token=" + T + "&user_id=5&locale=nl"}}},
        {"acquire", [&] { return provider->aquireRouteForUser(app, user, route, {}); },
         {{"/v2/createuserroute", "access_token=" + T + "&app_id=7&user_id=5&route_id=12"},
          {"/v2/routesforuser", "access_token=" + T + "&user_id=5&locale=nl"}}},
        // The route line as the server named it, then the AR record of the POI with AR only.
        {"details", [&] { return provider->getDetailsForRoute(app, route, {}, true, {}, nullptr, {}); },
         {{"/files/route12.js", ""},
          {"/v2/getar", "access_token=" + T + "&route_poi_id=21&locale=nl"},
          {"/v2/navpointsforroute", "access_token=" + T + "&route_id=12&locale=nl"},
          {"/v2/poisforroute", "access_token=" + T + "&route_id=12&locale=nl"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        ASSERT_TRUE(run(c.op()));
        // The table is const, so a copy is sorted into the same order as gets(). Requests of one
        // batch may arrive in either order.
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(gets(), expected);
        for (const auto& r : server.requests()) {
            // The headers are required of every GET, the route line file included. The POST of the
            // download hit is a plain request and is skipped.
            if (r.method != "GET") continue;
            EXPECT_EQ(r.header("Cache-Control"), "max-age=0, no-cache, no-store") << r.path;
            EXPECT_EQ(r.header("Pragma"), "no-cache") << r.path;
            EXPECT_EQ(r.header("Accept"), "application/json") << r.path;
        }
    }
}

TEST_F(OnlineRouteProviderTest, TheUserIdTextFollowsTheAccountsFeature) {
    User user = userWith(5);
    User nobody = userWith(0);
    QuonApp closed = sampleApp();
    closed.optional_features.push_back(feature(OptionalFeature::DISABLED_ACCOUNTS));
    platform::LanguageSource source;
    // User id 0 and a missing user are different inputs: the first is a record without a login,
    // the second a null pointer.
    const struct {
        QuonApp app;
        User* user;
        std::string userId;
    } cases[] = {
        {sampleApp(), &user, "5"},
        {sampleApp(), &nobody, ""},
        {closed, &user, "99"},  // accounts off: the default user even when someone is logged in
        {closed, nullptr, "99"},
    };
    // Taken by value because the table is const and the provider needs an app it can change.
    for (auto c : cases) {
        SCOPED_TRACE(c.userId);
        server.clearRequests();
        ASSERT_TRUE(run(provider->getThemesAndTranslations(c.app, source, "{}", {}, c.user)));
        ASSERT_TRUE(run(provider->getRoutes(c.app, {}, c.user)));
        const auto requests = server.requests();
        // One themes request and one routes request for each of the sample app's two themes: 1 + 2
        // = 3. The themes request has no reply registered, so the app keeps themes 3 and 4.
        ASSERT_EQ(requests.size(), 3u);
        // The user id is the last parameter of both endpoints, so comparing the end of the query
        // also shows that nothing follows an empty id.
        for (const auto& r : requests) EXPECT_TRUE(r.query.ends_with("&user_id=" + c.userId)) << r.query;
    }
}

TEST_F(OnlineRouteProviderTest, DownloadHitAndCouponArePlainRequestsWithEncodedUserInput) {
    QuonApp app = sampleApp();
    RouteObject route = routeWith(12, 11);
    // A price that can be read as a number, here free, keeps the details call from failing on the
    // price.
    route.route.price = "0";
    User user = userWith(5);
    reply("poisforroute", "{}");
    reply("navpointsforroute", "{}");
    reply("routesforuser", R"({"routes": []})");
    server.route("GET", "/v2/usecoupon", Reply{.body = "{}"});
    server.route("POST", "/v2/downloadhit", Reply{.body = "{}"});

    ASSERT_TRUE(run(provider->getDetailsForRoute(app, route, {}, true, {}, nullptr, {})));
    // POIs, navigation points and the hit make three. The routine may end before the hit has
    // arrived, so the test waits for it before reading the list.
    ASSERT_TRUE(server.waitForRequests(3, std::chrono::seconds(10)));
    auto hits = requestsTo("/v2/downloadhit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].method, "POST");
    EXPECT_EQ(hits[0].query, std::string("routeid=12&access_token=") + TOKEN);
    // The route id travels twice, in the query and in the body.
    EXPECT_EQ(hits[0].body, "routeid=12");

    ASSERT_TRUE(run(provider->redeemCoupon(route, user, "A B&C=d/é", {})));
    auto coupons = requestsTo("/v2/usecoupon");
    ASSERT_EQ(coupons.size(), 1u);
    EXPECT_EQ(coupons[0].method, "GET");
    // The code is percent-encoded byte by byte: the space becomes %20, the ampersand %26, the
    // equals sign %3D, the slash %2F, and é its two UTF-8 bytes %C3%A9. Left as typed, the
    // ampersand would start a new parameter and cut the code short.
    EXPECT_EQ(coupons[0].query, std::string("code=A%20B%26C%3Dd%2F%C3%A9&route_id=12&user_id=5&access_token=") + TOKEN);
    EXPECT_FALSE(coupons[0].hasHeader("Pragma"));  // not a JSON fetch
    // Replies to JSON fetches are stored under their URL. A coupon's reply must not be, as it says
    // nothing worth reading back later.
    EXPECT_FALSE(prefs().hasKey(url("usecoupon", coupons[0].query)));
}

// --- stored copies --------------------------------------------------------------------

TEST_F(OnlineRouteProviderTest, RepliesAreStoredUnderTheirUrlsAndStatus400CountsAsEmpty) {
    // The key is the complete URL as sent, with the real token in it. Only log lines have it
    // masked.
    const std::string key = url("appid", std::string("access_token=") + TOKEN + "&bundle_id=com.quon.sample&locale=nl");
    // A stored value of nullopt means that no copy may be left behind. The 400 case is the odd
    // one: its own body is dropped, "{}" is stored in its place and the call succeeds with an app
    // whose id is still the default 0.
    const struct {
        const char* name;
        Reply reply;
        std::optional<std::string> stored;
        bool ok;
        int appId;
    } cases[] = {
        {"200", Reply{.body = R"({"app": {"id": 7, "bundle_id": "com.quon.sample"}})"},
         R"({"app": {"id": 7, "bundle_id": "com.quon.sample"}})", true, 7},
        {"400", Reply{.status = 400, .body = R"({"message": "unknown app"})"}, "{}", true, 0},
        {"500", Reply{.status = 500, .body = "oops"}, std::nullopt, false, 0},
        {"dropped", Reply{.body = "{}", .fault = Fault::Drop}, std::nullopt, false, 0},
        {"not json", Reply{.body = "<html>"}, std::nullopt, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a failing case would find the copy of the case before it, and the check
        // that nothing was stored would mean nothing.
        prefs().deleteAll();
        server.clearRoutes();
        server.route("GET", "/v2/appid", c.reply);
        std::optional<bool> ok;
        std::shared_ptr<AppHolder> holder;
        ASSERT_TRUE(run(provider->getApp("com.quon.sample", [&](bool o, std::shared_ptr<AppHolder> h) {
            ok = o;
            holder = std::move(h);
        })));
        // The callback has to come on failure too, so a caller waiting for it isn't left hanging.
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, c.ok);
        // The holder is null exactly when the call failed, so callers must look at ok before using
        // it.
        EXPECT_EQ(holder != nullptr, c.ok);
        if (holder) {
            EXPECT_EQ(holder->app.id, c.appId);
        }
        EXPECT_EQ(prefs().hasKey(key), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(prefs().getString(key), *c.stored);
        }
    }

    // A 200 page that is no JSON (a captive portal's) leaves the good copy in place.
    const std::string good = R"({"app": {"id": 7, "bundle_id": "com.quon.sample"}})";
    // Put there by hand, since the last case above left the store empty.
    prefs().setString(key, good);
    server.clearRoutes();
    server.route("GET", "/v2/appid", Reply{.body = "<html><body>Log in to the hotel wifi</body></html>"});
    std::optional<bool> ok;
    ASSERT_TRUE(run(provider->getApp("com.quon.sample", [&](bool o, std::shared_ptr<AppHolder>) { ok = o; })));
    EXPECT_EQ(ok, false);
    // The body is checked before it is stored. Writing first and parsing later would have replaced
    // the good copy with the login page.
    EXPECT_EQ(prefs().getString(key), good);
}

TEST_F(OnlineRouteProviderTest, RoutesForUserAreAlsoStoredForTheLoginRestore) {
    User user = userWith(5);
    const std::string query = std::string("access_token=") + TOKEN + "&user_id=5&locale=nl";
    const std::string body = R"({"routes": [{"id": 12}, {"id": 40}]})";
    reply("routesforuser", body);
    std::optional<std::pair<bool, bool>> result;
    ASSERT_TRUE(run(provider->getRoutesForUser(user, [&](bool ok, bool aborted) { result = {ok, aborted}; })));
    EXPECT_EQ(result, std::make_pair(true, false));
    ASSERT_EQ(user.routes.size(), 2u);
    EXPECT_EQ(user.routes[1].id, 40);
    EXPECT_EQ(prefs().getString(url("routesforuser", query)), body);
    // The same body under a second key, without the server's address in front. A change to the
    // query's parameter order changes both keys and would lose copies already stored.
    EXPECT_EQ(prefs().getString("routesforuser?" + query), body);

    // A failed fetch leaves the stored copy, which still tells the user's routes.
    user.routes.clear();
    // With the records emptied and the server failing, the routes found below can only come from
    // the store.
    server.clearRoutes();
    reply("routesforuser", "down", 503);
    ASSERT_TRUE(run(provider->getRoutesForUser(user, [&](bool ok, bool aborted) { result = {ok, aborted}; })));
    EXPECT_EQ(result, std::make_pair(false, false));
    // The callback says the fetch failed, yet the list is filled. So ok tells whether the data is
    // fresh, not whether there is any.
    EXPECT_EQ(user.routes.size(), 2u);
}

// --- themes, translations, routes -----------------------------------------------------

TEST_F(OnlineRouteProviderTest, ThemesAreMergedFromTheStoredCopyEvenAfterAFailedFetch) {
    platform::LanguageSource source;
    QuonApp app = sampleApp();
    app.info_text = "kept";
    // Compared with the sample app's themes 3 and 4, this reply keeps 3, lacks 4 and brings 5. The
    // merged list must be the reply's, not the union of both.
    reply("themesforapp", R"({"themes": [{"id": 3, "theme": {"name": "Centrum"}}, {"id": 5}], "max_zoom": 18})");
    std::optional<std::pair<bool, bool>> result;
    auto callback = [&](bool ok, bool aborted) { result = {ok, aborted}; };
    ASSERT_TRUE(run(provider->getThemesAndTranslations(app, source, "{}", callback, nullptr)));
    EXPECT_EQ(result, std::make_pair(true, false));
    ASSERT_EQ(app.themes.size(), 2u);
    EXPECT_EQ(app.themes[0].theme.name, "Centrum");
    // Keys beside the theme list are merged into the app as well.
    EXPECT_EQ(app.max_zoom, 18);
    EXPECT_EQ(app.info_text, "kept");  // keys the reply lacks stay

    server.clearRoutes();
    reply("themesforapp", "", 500);
    // A new app that has seen no reply, so a theme 5 in it can only have been read from the stored
    // copy.
    QuonApp later = sampleApp();
    ASSERT_TRUE(run(provider->getThemesAndTranslations(later, source, "{}", callback, nullptr)));
    EXPECT_EQ(result, std::make_pair(false, false));
    ASSERT_EQ(later.themes.size(), 2u);  // from the earlier run's copy
    EXPECT_EQ(later.themes[1].id, 5);

    // Nothing stored for another user: nothing changes.
    User other = userWith(8);
    QuonApp fresh = sampleApp();
    // The user id is part of the URL and so of the key. For user 8 there is neither a reply nor a
    // stored copy, although there is one for the empty id.
    ASSERT_TRUE(run(provider->getThemesAndTranslations(fresh, source, "{}", callback, &other)));
    EXPECT_EQ(fresh.themes.size(), 2u);
    // The count of two themes alone would also fit the stored copy. The sample's own route still
    // being there shows that the theme was left untouched.
    EXPECT_EQ(fresh.themes[0].routes.size(), 1u);
}

TEST_F(OnlineRouteProviderTest, TranslationsComeFromTheLanguagesFilesOrTheBuiltInText) {
    // An empty object merges nothing, so the languages set on the app below survive the themes
    // request.
    reply("themesforapp", "{}");
    // The number is there to check that values which aren't strings are left out of the terms.
    served.write("lang/en.json", R"({"treasure_found": "Treasure found", "count": 3})");
    served.write("lang/nl.json", R"({"treasure_found": "Schat gevonden"})");

    QuonApp multi = sampleApp();
    multi.optional_features.push_back(feature(OptionalFeature::MULTI_LANGUAGE));
    AppLanguage en;
    en.name = "English";
    en.locale = "en";
    en.json_url = server.url("/lang/en.json");
    AppLanguage nl;
    nl.name = "Nederlands";
    nl.locale = "nl";
    nl.json_url = server.url("/lang/nl.json");
    multi.app_languages = {en, nl};

    platform::LanguageSource source;
    // Added before the call, so the app's "English" has to find this entry and fill it rather than
    // add a third language next to it.
    const int canadian = source.addLanguage("English (Canada)", "en-CA");  // a regional name matches
    ASSERT_TRUE(run(provider->getThemesAndTranslations(multi, source, R"({"treasure_found": "built in"})", {}, nullptr)));
    // The Canadian entry that was there and the Dutch one that the call added.
    ASSERT_EQ(source.languages().size(), 2u);
    const int dutch = source.findLanguage("Nederlands");
    ASSERT_NE(dutch, platform::LanguageSource::NOT_FOUND);
    EXPECT_EQ(source.languages()[dutch].code, "nl");
    ASSERT_NE(source.findTerm("treasure_found"), nullptr);
    // Also shows that the built-in text passed to the call isn't used when language files are
    // loaded.
    EXPECT_EQ(source.findTerm("treasure_found")->text(canadian), "Treasure found");
    EXPECT_EQ(source.findTerm("treasure_found")->text(dutch), "Schat gevonden");
    EXPECT_EQ(source.findTerm("count"), nullptr);  // not a text
    // Language files are stored like the JSON replies, under their own URL.
    EXPECT_TRUE(prefs().hasKey(en.json_url));

    // Without the feature (or without languages) the built-in text goes in at once as Dutch.
    for (bool withFeature : {false, true}) {
        SCOPED_TRACE(withFeature);
        QuonApp single = sampleApp();
        // The second round has the feature but no languages in the app, and must end in the same
        // way as the round without it.
        if (withFeature) single.optional_features.push_back(feature(OptionalFeature::MULTI_LANGUAGE));
        platform::LanguageSource builtIn;
        server.clearRequests();
        ASSERT_TRUE(run(provider->getThemesAndTranslations(single, builtIn, R"({"treasure_found": "built in"})", {}, nullptr)));
        // Just the themes request: the built-in text needs no language file.
        EXPECT_EQ(server.requestCount(), 1u);
        const int index = builtIn.findLanguage("Nederlands");
        ASSERT_NE(index, platform::LanguageSource::NOT_FOUND);
        EXPECT_EQ(builtIn.languages()[index].code, "nl");
        EXPECT_EQ(builtIn.findTerm("treasure_found")->text(index), "built in");
    }
}

TEST_F(OnlineRouteProviderTest, RoutesAreAppendedAndTakeTheThemesBoundsWhenTheyHaveNone) {
    QuonApp app = sampleApp();
    // Each value differs from the others, so a bound copied into the wrong field would show.
    app.themes[0].theme = ThemeDetails{.name = "Centrum", .west_bound = 5.0f, .east_bound = 6.0f, .north_bound = 52.0f,
                                       .south_bound = 51.0f, .max_zoom = 17, .min_zoom = 12};
    const std::string q3 = std::string("access_token=") + TOKEN + "&theme_id=3&locale=nl&user_id=";
    const std::string q4 = std::string("access_token=") + TOKEN + "&theme_id=4&locale=nl&user_id=";
    // Three variants: 30 has no bounds and lacks min_zoom, 31 has its own bounds and no zoom
    // limits, 32 has no bounds but both limits.
    reply("routesfortheme", q3, R"({"routes": [
        {"id": 30, "route": {"north_bound": 0, "max_zoom": 15}},
        {"id": 31, "route": {"north_bound": 53.5, "south_bound": 53.0, "east_bound": 7, "west_bound": 6.5}},
        {"id": 32, "route": {"north_bound": 0, "min_zoom": 9, "max_zoom": 14}}]})");
    // One failing theme makes the whole call report false, but it must not take away what the
    // other theme's reply brought.
    reply("routesfortheme", q4, "", 404);
    std::optional<std::pair<bool, bool>> result;
    ASSERT_TRUE(run(provider->getRoutes(app, [&](bool ok, bool aborted) { result = {ok, aborted}; }, nullptr)));
    EXPECT_EQ(result, std::make_pair(false, false));  // theme 4 failed

    const auto& routes = app.themes[0].routes;
    // One route from sampleApp() and three from the reply, with the existing one keeping its place
    // in front.
    ASSERT_EQ(routes.size(), 4u);  // the route it had, then the reply's
    EXPECT_EQ(routes[1].id, 30);
    // The route it already had (no bounds, no zoom) gets the theme's too.
    EXPECT_EQ(routes[0].route.north_bound, 52.0f);
    EXPECT_EQ(routes[0].route.max_zoom, 17);
    // No bounds, one zoom limit 0: the theme's bounds and both its limits.
    EXPECT_EQ(routes[1].route.north_bound, 52.0f);
    EXPECT_EQ(routes[1].route.west_bound, 5.0f);
    EXPECT_EQ(routes[1].route.south_bound, 51.0f);
    EXPECT_EQ(routes[1].route.east_bound, 6.0f);
    // The route's own 15 is given up because its min_zoom is 0. The limits are replaced as a pair,
    // since one of each could end up as a range that doesn't fit, and both are kept only when
    // neither is 0, as for route 32.
    EXPECT_EQ(routes[1].route.max_zoom, 17);
    EXPECT_EQ(routes[1].route.min_zoom, 12);
    // Own bounds: zoom limits stay 0.
    EXPECT_EQ(routes[2].route.north_bound, 53.5f);
    EXPECT_EQ(routes[2].route.max_zoom, 0);
    EXPECT_EQ(routes[2].route.min_zoom, 0);
    // No bounds, own zoom limits: kept.
    EXPECT_EQ(routes[3].route.north_bound, 52.0f);
    EXPECT_EQ(routes[3].route.min_zoom, 9);
    EXPECT_EQ(routes[3].route.max_zoom, 14);
    // Theme 4 keeps the route it had; the failed request neither adds to it nor empties it.
    EXPECT_EQ(app.themes[1].routes.size(), 1u);
}

TEST_F(OnlineRouteProviderTest, StartingPointsAreSharedOrDerivedFromTheFirstPoi) {
    QuonApp app;
    app.id = 7;
    Theme theme;
    theme.id = 3;
    // Routes 12 and 13 share point 11, 14 has no point but does have POIs, 15 names point 16,
    // which the server refuses, and 16 has neither a point nor POIs. The last route's id and the
    // refused point's id are both 16 but have nothing to do with each other.
    theme.routes = {routeWith(12, 11), routeWith(13, 11), routeWith(14, 0), routeWith(15, 16), routeWith(16, 0)};
    app.themes = {theme};
    reply("getstartingpoint", std::string("access_token=") + TOKEN + "&id=11&locale=nl",
          R"({"id": 11, "startingpoint": {"id": 0, "latitude": 51.5, "longitude": 5.25}})");
    reply("getstartingpoint", std::string("access_token=") + TOKEN + "&id=16&locale=nl", "{}", 400);
    reply("poisforroute", std::string("access_token=") + TOKEN + "&route_id=14&locale=nl",
          R"({"routepois": [{"routepoi": {"id": 1, "latitude": 52.123456789, "longitude": 4.987654321}},
                            {"routepoi": {"id": 2, "latitude": 1, "longitude": 1}}]})");
    reply("poisforroute", std::string("access_token=") + TOKEN + "&route_id=16&locale=nl", R"({"routepois": []})");
    // The POIs of a route without a point are loaded together with its navigation points, so that
    // endpoint is asked too.
    reply("navpointsforroute", "{}");
    std::optional<std::pair<bool, bool>> result;
    ASSERT_TRUE(run(provider->getStartingPoints(app, [&](bool ok, bool aborted) { result = {ok, aborted}; })));
    // Neither the 400, which counts as an empty reply, nor the route without POIs makes the call
    // fail. Whether a route has a point must be read from the route itself.
    EXPECT_EQ(result, std::make_pair(true, false));

    const auto& routes = app.themes[0].routes;
    // Three routes name a point, but there are only two different ids, 11 and 16, and each is
    // asked for once.
    EXPECT_EQ(requestsTo("/v2/getstartingpoint").size(), 2u);
    // The first route of a shared point gets the record, with the holder's id.
    EXPECT_EQ(routes[0].route.startingpoint.id, 11);
    // These values can be compared exactly because 51.5 and 5.25 have an exact float form.
    EXPECT_EQ(routes[0].route.startingpoint.latitude, 51.5f);
    EXPECT_EQ(routes[0].route.startingpoint.longitude, 5.25f);
    // The second route of the shared point keeps zero coordinates, so a point isn't given to two
    // routes.
    EXPECT_EQ(routes[1].route.startingpoint.latitude, 0.0f);
    // No point of its own: at its first POI, with its index in the theme as id.
    EXPECT_EQ(routes[2].route.startingpoint.id, 2);
    // The reply has more digits than a float holds. The expected value is rounded the same way, as
    // comparing with the plain double would fail.
    EXPECT_EQ(routes[2].route.startingpoint.latitude, static_cast<float>(52.123456789));
    EXPECT_EQ(routes[2].route.startingpoint.longitude, static_cast<float>(4.987654321));
    // Keeps the link back to route 14, which can't be told from the id, as that is only the
    // position: 12 is at 0, 13 at 1 and 14 at 2.
    EXPECT_EQ(routes[2].route.startingpoint.derivedFromRoute, 14);
    // A lasting side effect: the POIs loaded to find the point stay in the route.
    EXPECT_EQ(routes[2].routepois.size(), 2u);
    // A 400 reply ("{}") holds no starting point, and a route without POIs gets none.
    EXPECT_EQ(std::vector<bool>({routes[0].route.hasStartingpoint, routes[1].route.hasStartingpoint,
                                 routes[2].route.hasStartingpoint, routes[3].route.hasStartingpoint,
                                 routes[4].route.hasStartingpoint}),
              std::vector<bool>({true, false, true, false, false}));
    // Each URL is logged once per route, with the token masked.
    EXPECT_TRUE(engine::Log::contains(server.url("/v2/getstartingpoint?access_token=***&id=11&locale=nl")));
}

// --- retailers, events, app POIs ------------------------------------------------------

TEST_F(OnlineRouteProviderTest, RetailersAreMergedAndAFailureLogsTheMaskedUrl) {
    QuonApp app = sampleApp();
    reply("retailersforapp", R"({"retailers": [{"id": 1, "retailer": {"name": "Bakker"}}]})");
    std::optional<std::pair<bool, bool>> result;
    ASSERT_TRUE(run(provider->getRetailers(app, [&](bool ok, bool aborted) { result = {ok, aborted}; })));
    EXPECT_EQ(result, std::make_pair(true, false));
    ASSERT_EQ(app.retailers.size(), 1u);
    EXPECT_EQ(app.retailers[0].retailer.name, "Bakker");
    // The reply has only retailers, so merging it leaves the themes alone.
    EXPECT_EQ(app.themes.size(), 2u);

    server.clearRoutes();
    reply("retailersforapp", "", 502);
    ASSERT_TRUE(run(provider->getRetailers(app, [&](bool ok, bool aborted) { result = {ok, aborted}; })));
    EXPECT_EQ(result, std::make_pair(false, false));
    // The level is checked as well, because a log line with this URL at another level wouldn't
    // mark the failure.
    EXPECT_TRUE(engine::Log::contains(server.url("/v2/retailersforapp?access_token=***&app_id=7&locale=nl"),
                                      engine::LogLevel::Error));
}

TEST_F(OnlineRouteProviderTest, EventsAreRenamedMergedAndTheirImagesDownloaded) {
    QuonApp app = sampleApp();
    served.write("media/e1.png", "png-1");
    served.write("media/e2.png", "png-2");
    const std::string e1 = server.url("/media/e1.png");
    const std::string e2 = server.url("/media/e2.png");
    // Made to catch a rename done by plain text replacement: the first entry has a space between
    // the key and its colon, "event" as a value and the quoted word inside a text. The third
    // repeats the first picture and the fourth has none.
    reply("eventsforapp", R"({"events": [
        {"image": {"url": ")" + e1 + R"(", "updated_at": "2023-05-01T10:00:00Z"},
         "event" : {"name": "Markt", "id": 1, "event_type": "event", "info_text": "the \"event\" of the year"}},
        {"image": {"url": ")" + e2 + R"("}, "event": {"name": "Braderie", "id": 2}},
        {"image": {"url": ")" + e1 + R"("}, "event": {"name": "Markt again", "id": 3}},
        {"event": {"name": "No image", "id": 4}}]})");
    std::vector<std::pair<bool, bool>> calls;
    ASSERT_TRUE(run(provider->getEvents(app, [&](bool ok, bool aborted) { calls.emplace_back(ok, aborted); })));
    // Comparing the whole list shows that there is one callback for the call, not one for each
    // image.
    ASSERT_EQ(calls, (std::vector<std::pair<bool, bool>>{{true, false}}));
    ASSERT_EQ(app.events.size(), 4u);
    EXPECT_EQ(app.events[0].eventDetails.name, "Markt");
    EXPECT_EQ(app.events[0].eventDetails.event_type, "event");  // only keys are renamed
    EXPECT_EQ(app.events[0].eventDetails.info_text, "the \"event\" of the year");
    EXPECT_EQ(app.events[3].eventDetails.id, 4);
    // Two events name this picture. Without removing duplicates from the download list there would
    // be four requests here instead of two.
    EXPECT_EQ(requestsTo("/media/e1.png").size(), 2u);  // one HEAD, one GET: listed once
    // Reads the file back from where the provider saved it, so the content is checked and not just
    // that a file is there.
    std::ifstream file(RecordFiles::localFile(e2));
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "png-2");

    // No images, or a failed events request: no callback at all.
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        server.clearRoutes();
        reply("eventsforapp", R"({"events": [{"event": {"name": "Plain"}}]})", status);
        calls.clear();
        QuonApp other = sampleApp();
        // The routine still runs to its end. Code that needs to know when events are done can't
        // rely on the callback alone, as it comes only when there are images to download.
        ASSERT_TRUE(run(provider->getEvents(other, [&](bool ok, bool aborted) { calls.emplace_back(ok, aborted); })));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(OnlineRouteProviderTest, AppPoisTakeTheirHoldersImages) {
    QuonApp app = sampleApp();
    // Three blank entries that must be gone afterwards. If the reply were appended, there would be
    // five POIs instead of two.
    app.appPois.resize(3);
    // The picture stands beside the "poi" object and not inside it, so it has to be carried over
    // to the POI's own record. The ids differ too: the second entry is 2 outside and 9 inside.
    reply("poisforapp", R"({"pois": [{"id": 1, "poi": {"id": 8, "name": "Molen"}, "image": {"url": "https://m.example/8.png"}},
                                     {"id": 2, "poi": {"id": 9}}]})");
    std::optional<bool> ok;
    ASSERT_TRUE(run(provider->getAppPois(app, [&](bool o) { ok = o; })));
    EXPECT_EQ(ok, true);
    ASSERT_EQ(app.appPois.size(), 2u);
    EXPECT_EQ(app.appPois[0].name, "Molen");
    EXPECT_EQ(app.appPois[0].image.url, "https://m.example/8.png");
    EXPECT_EQ(app.appPois[1].id, 9);

    server.clearRoutes();
    reply("poisforapp", "", 500);
    ASSERT_TRUE(run(provider->getAppPois(app, [&](bool o) { ok = o; })));
    EXPECT_EQ(ok, false);
    // After a failed fetch the POIs that were already loaded remain.
    EXPECT_EQ(app.appPois.size(), 2u);
}

// --- acquisition and coupons ----------------------------------------------------------

TEST_F(OnlineRouteProviderTest, AcquiringARoute) {
    QuonApp app = sampleApp();
    RouteObject route = routeWith(12, 11);
    // The requests column counts the acquisition and the reading of the user's routes that follows
    // it, so 2 is the full course. When refused it stops at 1, and the list that does contain
    // route 12 is never asked for.
    const struct {
        const char* name;
        std::vector<int> owned;
        int acquireStatus;
        std::string userRoutes;
        bool expected;
        std::size_t requests;
    } cases[] = {
        {"already owned: no request", {12}, 200, "", true, 0},
        {"acquired", {}, 200, R"({"routes": [{"id": 12}]})", true, 2},
        {"server did not link it", {}, 200, R"({"routes": [{"id": 40}]})", false, 2},
        {"refused", {}, 500, R"({"routes": [{"id": 12}]})", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRoutes();
        server.clearRequests();
        // The reply says nothing about the route even on success. What decides is whether the
        // route list read afterwards contains it.
        reply("createuserroute", "{}", c.acquireStatus);
        reply("routesforuser", c.userRoutes);
        // Made anew for each case, since a successful acquisition leaves the route in the user's
        // list and the next case would count as already owned.
        User user = userWith(5, c.owned);
        std::optional<bool> ok;
        ASSERT_TRUE(run(provider->aquireRouteForUser(app, user, route, [&](bool o) { ok = o; })));
        EXPECT_EQ(ok, c.expected);
        EXPECT_EQ(server.requestCount(), c.requests);
    }
}

TEST_F(OnlineRouteProviderTest, ACouponCountsOnlyWithStatus200AndAFreshRouteList) {
    RouteObject route = routeWith(12, 11);
    const struct {
        int couponStatus;
        int routesStatus;
        bool expected;
    } cases[] = {{200, 200, true}, {201, 200, false}, {404, 200, false}, {422, 200, false}, {200, 500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.couponStatus) + "/" + std::to_string(c.routesStatus));
        server.clearRoutes();
        server.route("GET", "/v2/usecoupon", Reply{.status = c.couponStatus, .body = R"({"message": "x"})"});
        reply("routesforuser", R"({"routes": [{"id": 12}]})", c.routesStatus);
        // The stored route list isn't cleared between cases, so the copy with route 12 from the
        // first case is still there in the last. It must not make up for the failed fetch.
        User user = userWith(5);
        std::optional<bool> ok;
        ASSERT_TRUE(run(provider->redeemCoupon(route, user, "WELKOM", [&](bool o) { ok = o; })));
        EXPECT_EQ(ok, c.expected);
    }
}

// --- route details --------------------------------------------------------------------

TEST_F(OnlineRouteProviderTest, DetailsLoadPoisNavigationPointsRouteLineAndAr) {
    QuonApp app = sampleApp();
    RouteObject route = routeWith(12, 11);
    route.route.price = "0";
    route.route.route_file = server.url("/files/route12.js");
    // Left over from an earlier load, as it were: five blank POIs and two navigation points, which
    // must not be mixed with the new ones.
    route.routepois.resize(5);
    route.navigation_points.resize(2);
    served.write("files/route12.js", "var route = L.polyline([[51.5,5.4],[51.6,5.5]]);");
    // The higher id comes first on purpose, so a list sorted by id would be noticed. Both pictures
    // stand beside the "routepoi" object and have to end up in the POI.
    reply("poisforroute", R"({"routepois": [
        {"routepoi": {"id": 22, "name": "Kerk", "has_ar": true}, "image": {"url": "https://m.example/k.png"},
         "treasure_image": {"url": "https://m.example/t.png"}},
        {"routepoi": {"id": 21, "name": "Brug"}}]})");
    reply("navpointsforroute", R"({"navigation_points": [{"id": 1, "position": 1}, {"id": 2, "position": 2}, {"id": 3}],
                                   "tutorials": [{"text": "Loop"}]})");
    // The trackable and the visual asset come as arrays, of which the POI takes one entry, and the
    // textures come next to the asset they end up in.
    reply("getar", R"({"trackable": [{"id": 5, "trackable_type": "gps"}], "visual_asset": [{"id": 6, "visual_asset_type": "video"}],
                       "textures": [{"id": 7, "url": "https://m.example/tex.png"}]})");
    std::optional<std::tuple<bool, bool, bool>> result;
    // The true after the callback asks for the data only. With false the media are downloaded as
    // well, after a question about their size.
    ASSERT_TRUE(run(provider->getDetailsForRoute(app, route, [&](bool o, bool a, bool n) { result = {o, a, n}; }, true,
                                                 {}, nullptr, {})));
    EXPECT_EQ(result, std::make_tuple(true, false, false));
    ASSERT_EQ(route.routepois.size(), 2u);  // emptied first, then in reply order
    EXPECT_EQ(route.routepois[0].id, 22);
    EXPECT_EQ(route.routepois[0].image.url, "https://m.example/k.png");
    EXPECT_EQ(route.routepois[0].treasure_image.url, "https://m.example/t.png");
    EXPECT_EQ(route.routepois[0].trackable.id, 5);
    EXPECT_EQ(route.routepois[0].visualAsset.id, 6);
    ASSERT_EQ(route.routepois[0].visualAsset.textures.size(), 1u);
    EXPECT_EQ(route.routepois[1].trackable.id, 0);  // no AR: not asked for
    EXPECT_EQ(route.navigation_points.size(), 3u);
    ASSERT_EQ(route.tutorials.size(), 1u);  // other route keys of the reply merge too
    ASSERT_EQ(route.route.routeCoordinates.size(), 2u);
    // The coordinates are read out of the script text, the first number of a pair as x, and they
    // are held as doubles, so 51.6 compares without a cast.
    EXPECT_EQ(route.route.routeCoordinates[1].x, 51.6);
    EXPECT_EQ(requestsTo("/v2/getar").size(), 1u);
}

TEST_F(OnlineRouteProviderTest, DetailsFailuresAreLoggedAndReported) {
    QuonApp app = sampleApp();
    RouteObject route = routeWith(12, 11);
    route.route.price = "0";
    // No such file is served, so the route line fails independently of the navigation points
    // below.
    route.route.route_file = server.url("/files/missing.js");
    reply("poisforroute", R"({"routepois": [{"routepoi": {"id": 21}}]})");
    reply("navpointsforroute", "", 500);
    std::optional<std::tuple<bool, bool, bool>> result;
    ASSERT_TRUE(run(provider->getDetailsForRoute(app, route, [&](bool o, bool a, bool n) { result = {o, a, n}; }, true,
                                                 {}, nullptr, {})));
    // A failure isn't an abort, and as the route is free the third flag stays false. The flags are
    // independent of each other.
    EXPECT_EQ(result, std::make_tuple(false, false, false));
    EXPECT_TRUE(engine::Log::contains("Something went wrong getting the route line " + route.route.route_file));
    // The message carries the URL with its token masked, so the failing request can be recognised
    // without giving the token away.
    EXPECT_TRUE(engine::Log::contains(
        server.url(std::string("/v2/navpointsforroute?access_token=***&route_id=12&locale=nl")) + " omitted"));
    EXPECT_EQ(route.routepois.size(), 1u);  // what did arrive stays
}

TEST_F(OnlineRouteProviderTest, ThePriceDecidesWhetherTheRouteMustBeAcquired) {
    QuonApp app = sampleApp();
    reply("poisforroute", "{}");
    reply("navpointsforroute", "{}");
    User owner = userWith(5, {12});
    User visitor = userWith(6);
    // The expected values are ok, aborted and needs acquiring. A price of zero or less is free to
    // anyone, and a positive one is waived only for a user who has the route. Text that isn't a
    // number fails the call and leaves the route locked, even for the owner.
    const struct {
        const char* price;
        const char* culture;
        User* user;
        std::tuple<bool, bool, bool> expected;
    } cases[] = {
        {"0", "", nullptr, {true, false, false}},
        {"0.00", "", &visitor, {true, false, false}},
        {"-1", "", &visitor, {true, false, false}},
        {"2.50", "", nullptr, {true, false, true}},
        {"2.50", "", &visitor, {true, false, true}},
        {"2.50", "", &owner, {true, false, false}},
        {"abc", "", &owner, {false, false, true}},
        {"", "", nullptr, {false, false, true}},
        // The server's text reads the same on a Dutch device: "0.5" is half a unit, not 5 or
        // a failure, and "0.00" is free.
        {"0.5", "nl-NL", &visitor, {true, false, true}},
        {"0.00", "nl-NL", &visitor, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " " + c.culture);
        // Set for each case, so that the culture of one doesn't carry over into the next.
        engine::Culture::setCurrent(c.culture);
        // A fresh route each time, because the details call writes into the record it is given.
        RouteObject route = routeWith(12, 11);
        route.route.price = c.price;
        std::optional<std::tuple<bool, bool, bool>> result;
        ASSERT_TRUE(run(provider->getDetailsForRoute(app, route, [&](bool o, bool a, bool n) { result = {o, a, n}; },
                                                     true, {}, c.user, {})));
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(OnlineRouteProviderTest, AFullRouteDownloadAsksAboutTheBytesAndFetchesTheMedia) {
    QuonApp app = sampleApp();
    RouteObject route = routeWith(12, 11);
    // A paid route, but the user below owns it, so the price doesn't stand in the way of the
    // download.
    route.route.price = "2.50";
    Tutorial tutorial;
    tutorial.image = server.url("/media/tutorial.png");
    // The tutorial is set on the route itself and survives because the navigation point reply is
    // empty. Its picture belongs to the download just like the POI's.
    route.tutorials = {tutorial};
    served.write("media/poi.png", "poi-image");
    served.write("media/tutorial.png", "tutorial-image");
    reply("poisforroute", R"({"routepois": [{"routepoi": {"id": 21}, "image": {"url": ")" + server.url("/media/poi.png") +
                              R"(", "updated_at": "2023-05-01T10:00:00Z"}}]})");
    reply("navpointsforroute", "{}");
    User owner = userWith(5, {12});
    std::optional<std::int64_t> asked;
    std::vector<int> progress;
    std::optional<std::tuple<bool, bool, bool>> result;
    ASSERT_TRUE(run(provider->getDetailsForRoute(
        app, route, [&](bool o, bool a, bool n) { result = {o, a, n}; }, false,
        [&](int percent) { progress.push_back(percent); }, &owner,
        [&](std::int64_t bytes, std::function<void(bool)> proceed) {
            // The size is known before the media are fetched, and the answer goes through proceed.
            // It is given straight away here, but as a function it could also be called later.
            asked = bytes;
            proceed(true);
        })));
    EXPECT_EQ(result, std::make_tuple(true, false, false));
    // 9 bytes for the POI's text and 14 for the tutorial's: 23 in all, so both files have to be in
    // the sum.
    EXPECT_EQ(asked, static_cast<std::int64_t>(std::string("poi-image").size() + std::string("tutorial-image").size()));
    ASSERT_FALSE(progress.empty());
    // Only the final value is fixed. The steps before it depend on how the downloads happen to
    // run.
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(RecordFiles::isPresent(server.url("/media/poi.png")));
    EXPECT_TRUE(RecordFiles::isPresent(tutorial.image));

    // Declining the byte count ends the download as not completed.
    ASSERT_TRUE(run(provider->getDetailsForRoute(
        app, route, [&](bool o, bool a, bool n) { result = {o, a, n}; }, false, {}, &owner,
        [&](std::int64_t, std::function<void(bool)> proceed) { proceed(false); })));
    // The variable still held a success from the first download, so this also shows that the
    // callback came again. Declining reports neither ok nor aborted.
    EXPECT_EQ(result, std::make_tuple(false, false, false));
}

TEST_F(OnlineRouteProviderTest, NoLogLineCarriesTheAccessToken) {
    QuonApp app = sampleApp();
    User user = userWith(5);
    RouteObject route = routeWith(12, 11);
    reply("routesforuser", R"({"routes": []})");
    // Most of these endpoints have no reply, so the calls also go through the failure paths, where
    // URLs are logged.
    ASSERT_TRUE(run(provider->getStartingPoints(app, {})));
    ASSERT_TRUE(run(provider->getRetailers(app, {})));
    ASSERT_TRUE(run(provider->getRoutesForUser(user, {})));
    ASSERT_TRUE(run(provider->getDetailsForRoute(app, route, {}, true, {}, nullptr, {})));
    // With nothing captured the loop below would pass without checking a single line.
    ASSERT_FALSE(engine::Log::captured().empty());
    for (const auto& line : engine::Log::captured()) EXPECT_EQ(line.message.find(TOKEN), std::string::npos) << line.message;
}

TEST_F(OnlineRouteProviderTest, AStoppedOperationWritesNothingMore) {
    QuonApp app = sampleApp();
    // The delay leaves time to stop the routine while the reply is still on its way.
    server.route("GET", "/v2/retailersforapp",
                 Reply{.body = R"({"retailers": [{"id": 1}]})", .delay = std::chrono::milliseconds(300)});
    bool called = false;
    // Started by hand and not through run(), which would only return once the routine had ended,
    // and because the handle is needed to stop it.
    auto handle = provider->startRoutine(provider->getRetailers(app, [&](bool, bool) { called = true; }));
    // One step gives the routine the chance to get as far as sending its request.
    engine->step();
    provider->stopRoutine(handle);
    // On a busy machine the request may not have left before the stop: either way, what
    // the server answers later must not be written.
    server.waitForRequests(1, std::chrono::seconds(2));
    // The condition is never true, so the engine runs for the whole second. That is longer than
    // the 300 ms delay, so a late reply would have time to be handled.
    engine->runUntil([] { return false; }, 1.0);
    EXPECT_FALSE(called);
    // The callback and the record are checked apart, as a stopped routine could leave out one and
    // still do the other.
    EXPECT_TRUE(app.retailers.empty());
}

}  // namespace
