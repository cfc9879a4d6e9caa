// Every record request of the route provider, built from its own formats, answers with JSON
// that reads back into the app's records.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "app/route/records/ARHolder.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/ApppoisRoot.h"
#include "app/route/records/CompassImageType.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonException.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/records/RoutepoisRoot.h"
#include "app/route/records/StartingpointHolder.h"
#include "tests/tools/sample-server/SampleServerFixture.h"

namespace samplesrvtest {
namespace {

using ARP = AbstractRouteProvider;

// The base fixture starts one server for the whole suite, so the tests here share its state. They
// send nothing but GET requests and read each reply into records of their own, which lets them run
// in any order.
class RecordRepliesTest : public SampleServerTest {
protected:
    // When the reply is not a 200 or does not parse, fetch records a failure and hands back a
    // default RouteHolder, so a caller carries on with that instead of stopping. A test that
    // indexes the list has to check its size first.
    static RouteHolder routesOf(int themeId, std::string_view locale = "nl") {
        return fetch<RouteHolder>(route(ARP::API_ROUTES_FOR_THEME, TOKEN, themeId, locale, ""));
    }
    // Sends one request per theme and appends the routes in reply order, theme 101 before 102.
    // Nothing is cached, so a call costs two round trips.
    static std::vector<RouteObject> allRoutes() {
        std::vector<RouteObject> all;
        for (int theme : {101, 102}) {
            // The range is a data member of the returned temporary, and binding to it keeps the
            // whole holder alive for the loop. Reaching the list through a function call instead
            // would not give that guarantee.
            for (auto& r : routesOf(theme).routes) all.push_back(r);
        }
        return all;
    }
};

TEST_F(RecordRepliesTest, AppLookupCarriesTheFeaturesLanguagesAndTutorials) {
    const auto holder = fetch<AppHolder>(route(ARP::API_GET_APP, TOKEN, BUNDLE_ID, "nl"));
    EXPECT_EQ(holder.app.id, APP_ID);
    EXPECT_EQ(holder.app.bundle_id, BUNDLE_ID);
    QuonApp app = holder.app;
    // The reply carries the features beside the app, while HasFeature is asked of the app, so the
    // list has to be copied in before the checks below.
    app.optional_features = holder.optional_features;
    for (auto slug : {"multi_language", "retailers", "events", "treasure_hunt", "custom_compass"}) {
        EXPECT_TRUE(app.HasFeature(slug)) << slug;
    }
    EXPECT_FALSE(app.HasFeature("disabled_accounts"));
    ASSERT_EQ(holder.app_languages.size(), 2u);
    EXPECT_EQ(holder.app_languages[0].name, "Nederlands");
    EXPECT_EQ(holder.app_languages[1].locale, "en");
    EXPECT_EQ(holder.tutorials.size(), 2u);
    EXPECT_LT(holder.app.south_bound, holder.app.north_bound);

    // An unknown bundle answers 400, which the client stores as an empty record.
    auto unknown = get(route(ARP::API_GET_APP, TOKEN, "com.example.other", "nl"));
    // A result without a response means the request itself failed. That must stop the test here,
    // because the next line dereferences the result. The plain get is used since fetch would count
    // a 400 as a failure.
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 400);
}

TEST_F(RecordRepliesTest, ThemesMergeIntoTheAppWithColoursAndBounds) {
    QuonApp app = fetch<AppHolder>(route(ARP::API_GET_APP, TOKEN, BUNDLE_ID, "nl")).app;
    auto res = get(route(ARP::API_GET_THEMES, TOKEN, APP_ID, "nl", ""));
    ASSERT_TRUE(res);
    // The reply is read over the app fetched above and not into a new record, so the check on the
    // bundle id can show that fields from the first reply survive.
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(res->body, app));
    EXPECT_EQ(app.bundle_id, BUNDLE_ID);  // kept by the merge
    ASSERT_EQ(app.themes.size(), 2u);
    for (const auto& theme : app.themes) {
        // regex_match has to cover the whole text: "#1A2B3C" passes, while "#FFF", a missing "#"
        // or two extra alpha digits fail.
        EXPECT_TRUE(std::regex_match(theme.theme.color, std::regex("#[0-9A-Fa-f]{6}"))) << theme.theme.color;
        EXPECT_LT(theme.theme.south_bound, theme.theme.north_bound);
        EXPECT_LT(theme.theme.min_zoom, theme.theme.max_zoom);
        // A theme arrives without its routes; they come from the separate request that routesOf
        // sends.
        EXPECT_TRUE(theme.routes.empty());
    }
}

TEST_F(RecordRepliesTest, RoutesCoverEveryKindATreasureHuntAPaidRouteAndTheFallbacks) {
    const auto routes = allRoutes();
    std::set<int> kinds;
    for (const auto& r : routes) kinds.insert(r.route.routetype);
    // The set drops repeats, so equality means that 0, 1 and 2 each occur at least once and that
    // no other kind does.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));

    // A missing id records a failure and yields a default RouteObject, so end() is not
    // dereferenced and the remaining checks still run. It uses EXPECT because a fatal ASSERT
    // returns void, which does not fit a lambda that returns a route.
    auto byId = [&](int id) {
        auto found = std::find_if(routes.begin(), routes.end(), [&](const RouteObject& r) { return r.id == id; });
        EXPECT_NE(found, routes.end()) << id;
        return found == routes.end() ? RouteObject{} : *found;
    };
    const RouteObject hunt = byId(1002);
    EXPECT_TRUE(hunt.route.is_treasure_hunt);
    ASSERT_EQ(hunt.custom_compass_images.size(), 4u);
    EXPECT_FALSE(hunt.custom_compass_images[static_cast<int>(CompassImageType::CompassArrow)].empty());
    EXPECT_FALSE(hunt.tutorials.empty());
    // Prices are compared as text, so the two decimals count: "2.5" would not match.
    EXPECT_EQ(byId(1003).route.price, "2.50");
    EXPECT_EQ(byId(1001).route.price, "0");
    // Theme bounds apply to a route with north bound 0; a route with its own bounds may
    // leave its zoom limits at 0; a route with starting point 0 takes its first POI's.
    EXPECT_EQ(byId(1001).route.north_bound, 0.0f);
    EXPECT_NE(byId(1003).route.north_bound, 0.0f);
    EXPECT_EQ(byId(1003).route.max_zoom, 0);
    EXPECT_EQ(byId(2001).route.startingpoint_id, 0);
    EXPECT_EQ(byId(2003).status, 0);
    // Two routes share one starting point.
    EXPECT_EQ(byId(1001).startingpoint_id, byId(1002).startingpoint_id);
    for (const auto& r : routes) {
        EXPECT_EQ(r.name, r.route.name);
        // Integer division takes the theme from the id: 1003 / 1000 is 1 and gives 101, while 2001
        // / 1000 is 2 and gives 102. A sample route numbered outside this scheme fails here.
        EXPECT_EQ(r.theme_id, r.id / 1000 == 1 ? 101 : 102);
        EXPECT_FALSE(r.image.url.empty());
    }
}

TEST_F(RecordRepliesTest, StartingPointsPoisNavigationPointsAndArRecords) {
    const auto start = fetch<StartingpointHolder>(route(ARP::API_GET_STARTINGPOINT, TOKEN, 501, "nl"));
    EXPECT_EQ(start.id, 501);
    // Near 53 neighbouring float values lie about 0.000004 apart, so a tolerance of 0.0001 absorbs
    // rounding and still notices a change in the third decimal.
    EXPECT_NEAR(start.startingpoint.latitude, 53.2101f, 1e-4);

    const auto pois = fetch<RoutepoisRoot>(route(ARP::API_POIS_FOR_ROUTE, TOKEN, 1002, "nl"));
    ASSERT_EQ(pois.routepois.size(), 3u);
    EXPECT_EQ(pois.routepois[0].routepoi.id, pois.routepois[0].id);
    EXPECT_FALSE(pois.routepois[0].treasure_image.url.empty());
    EXPECT_FALSE(pois.routepois[0].treasure_inactive_image.url.empty());
    EXPECT_TRUE(pois.routepois[2].routepoi.is_treasure_final);

    // The record is filled in before the reply is read over it. The name "kept" shows afterwards
    // that reading the navigation points leaves the route's other fields alone.
    RouteObject hunt;
    hunt.id = 1002;
    hunt.name = "kept";
    auto nav = get(route(ARP::API_NAVS_FOR_ROUTE, TOKEN, 1002, "nl"));
    ASSERT_TRUE(nav);
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(nav->body, hunt));
    EXPECT_EQ(hunt.name, "kept");
    ASSERT_EQ(hunt.navigation_points.size(), 4u);
    EXPECT_EQ(hunt.navigation_points[3].route_id, 1002);
    EXPECT_EQ(hunt.navigation_points[3].route_poi_id, 3013);

    // The 3D model's hash is that of the package the build made, and the package downloads.
    const auto ar = fetch<ARHolder>(route(ARP::API_AR_FOR_POI, TOKEN, 3001, "nl"));
    ASSERT_EQ(ar.visual_asset.size(), 1u);
    ASSERT_EQ(ar.trackable.size(), 1u);
    EXPECT_EQ(ar.textures.size(), 1u);
    const VisualAsset& model = ar.visual_asset[0];
    EXPECT_EQ(model.visual_asset_type, "3d_model");
    const auto hashes = sampleserver::ReplyCatalogue::packageHashes(sampleOptions().packagesDir / "Android");
    // The lookup goes by package name. If the build made no such package, at throws and the test
    // fails instead of comparing with an empty hash.
    EXPECT_EQ(model.unity_android_manifest, hashes.at("poi-harbour-crane"));
    EXPECT_EQ(model.unity_android_manifest.size(), 32u);
    // The URL can be passed on as the reply gave it, because get strips this server's own origin
    // before sending the path.
    auto package = get(model.unity_android_content);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->status, 200);
    // Binary mode keeps the bytes untouched on platforms that translate line ends. A file that
    // cannot be opened reads as an empty string, which then differs from any package with content.
    std::ifstream built(sampleOptions().packagesDir / "poi-harbour-crane", std::ios::binary);
    EXPECT_EQ(package->body, std::string(std::istreambuf_iterator<char>(built), {}));

    const auto panorama = fetch<ARHolder>(route(ARP::API_AR_FOR_POI, TOKEN, 3003, "nl"));
    ASSERT_EQ(panorama.visual_asset.size(), 1u);
    EXPECT_EQ(panorama.visual_asset[0].visual_asset_type, "360_texture");
    EXPECT_FALSE(panorama.visual_asset[0].content_url.empty());
}

TEST_F(RecordRepliesTest, AppPoisRetailersAndRenamedEvents) {
    const auto appPois = fetch<ApppoisRoot>(route(ARP::API_POIS_FOR_APP, TOKEN, APP_ID, "nl"));
    ASSERT_EQ(appPois.pois.size(), 3u);
    EXPECT_FALSE(appPois.pois[0].image.url.empty());
    for (const auto& holder : appPois.pois) EXPECT_EQ(holder.poi.id, holder.id);
    EXPECT_NE(appPois.pois[0].poi.id, appPois.pois[1].poi.id);

    // This one record takes both the retailers and the events reply; the two fill different lists,
    // so the second read does not disturb the first.
    QuonApp app;
    auto retailers = get(route(ARP::API_RETAILERS_FOR_APP, TOKEN, APP_ID, "nl"));
    ASSERT_TRUE(retailers);
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(retailers->body, app));
    ASSERT_EQ(app.retailers.size(), 3u);
    std::set<std::string> categories;
    int activeDiscounts = 0;
    for (const auto& r : app.retailers) {
        categories.insert(r.retailer.subtype);
        activeDiscounts += r.discount.discount.active ? 1 : 0;
        EXPECT_FALSE(r.discount.discount.title.empty());
    }
    // Three distinct subtypes among three retailers mean that no two share a category.
    EXPECT_EQ(categories.size(), 3u);
    EXPECT_EQ(activeDiscounts, 2);

    // The client renames the key "event" before reading; nothing else in the reply may
    // carry that quoted text.
    auto events = get(route(ARP::API_EVENTS_FOR_APP, APP_ID, TOKEN, "nl"));
    ASSERT_TRUE(events);
    // The quotes are part of the pattern, so a key such as "events" stays as it is: its s stands
    // where the closing quote would have to be.
    const std::string renamed = std::regex_replace(events->body, std::regex("\"event\""), "\"eventDetails\"");
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(renamed, app));
    ASSERT_EQ(app.events.size(), 3u);
    for (const auto& e : app.events) {
        EXPECT_FALSE(e.eventDetails.name.empty());
        EXPECT_EQ(e.eventDetails.app_id, APP_ID);
        EXPECT_FALSE(e.image.url.empty());
    }
}

TEST_F(RecordRepliesTest, TextsFollowTheLocaleWithDutchAsFallback) {
    struct Case {
        std::string_view locale;
        std::string name;
    };
    // French stands for a locale without texts of its own and must give the Dutch name. The check
    // reads the first route of theme 101, so reordering the sample's routes breaks it.
    for (const Case& c : {Case{"nl", "Havenwandeling"}, Case{"en", "Harbour walk"}, Case{"fr", "Havenwandeling"}}) {
        const auto routes = routesOf(101, c.locale).routes;
        ASSERT_FALSE(routes.empty());
        EXPECT_EQ(routes[0].name, c.name) << c.locale;
    }
}

// Every URL the replies hand out is served: the bucket's images, audio, route lines,
// translations and content packages. The translation files share their terms.
TEST_F(RecordRepliesTest, EveryMediaUrlInTheRepliesDownloads) {
    std::vector<std::string> replies;
    // An ASSERT inside this lambda leaves the lambda and not the test. A failed request is
    // therefore reported, its body is missing from the list, and the remaining requests still go
    // out.
    auto add = [&](const std::string& url) {
        auto res = get(url);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << url;
        replies.push_back(res->body);
    };
    add(route(ARP::API_GET_APP, TOKEN, BUNDLE_ID, "nl"));
    for (int theme : {101, 102}) add(route(ARP::API_ROUTES_FOR_THEME, TOKEN, theme, "nl", ""));
    for (const auto& r : allRoutes()) {
        add(route(ARP::API_POIS_FOR_ROUTE, TOKEN, r.id, "nl"));
        // The same reply is requested twice: add keeps the raw text for the URL search, and fetch
        // parses it to find the POIs that have AR content.
        for (const auto& poi : fetch<RoutepoisRoot>(route(ARP::API_POIS_FOR_ROUTE, TOKEN, r.id, "nl")).routepois) {
            if (poi.routepoi.has_ar) add(route(ARP::API_AR_FOR_POI, TOKEN, poi.id, "nl"));
        }
    }
    add(route(ARP::API_POIS_FOR_APP, TOKEN, APP_ID, "nl"));
    add(route(ARP::API_RETAILERS_FOR_APP, TOKEN, APP_ID, "nl"));
    // This format takes the app id before the token, the reverse of the two requests above.
    add(route(ARP::API_EVENTS_FOR_APP, APP_ID, TOKEN, "nl"));

    // The match runs from quote to quote and group 1 holds the URL without them. Any port is
    // accepted, since the server gets a free one at start.
    const std::regex url("\"(http://127\\.0\\.0\\.1:[0-9]+/bucket/[^\"]+)\"");
    std::set<std::string> urls;
    for (const auto& body : replies) {
        // The default-constructed iterator marks the end of the matches. Collecting into a set
        // means a URL named in several replies is downloaded once.
        for (std::sregex_iterator it(body.begin(), body.end(), url), end; it != end; ++it) urls.insert((*it)[1]);
    }
    // Without a lower bound, a pattern that matches nothing would leave the download loop empty
    // and the test would pass.
    EXPECT_GT(urls.size(), 30u);
    for (const auto& u : urls) {
        auto res = get(u);
        ASSERT_TRUE(res) << u;
        EXPECT_EQ(res->status, 200) << u;
        EXPECT_FALSE(res->body.empty()) << u;
    }

    std::set<std::string> terms[2];
    const std::string base = server()->storageBaseUrl() + "havenstad-citywalks/translations/";
    for (int i = 0; i < 2; ++i) {
        auto res = get(base + (i == 0 ? "nl.json" : "en.json"));
        ASSERT_TRUE(res);
        // The parsed document needs a name of its own, because items() refers to it during the
        // loop and does not keep a temporary alive.
        const auto dict = nlohmann::json::parse(res->body);
        for (const auto& [term, text] : dict.items()) {
            EXPECT_TRUE(text.is_string()) << term;
            terms[i].insert(term);
        }
    }
    // Comparing whole sets catches a term missing from either language.
    EXPECT_EQ(terms[0], terms[1]);
}

TEST_F(RecordRepliesTest, UnknownIdsAndMalformedRequestsAreRefused) {
    // The requests fail in different ways: an unknown theme, an id that is not a number, an
    // unknown POI and an unknown app. The server answers them alike, with 400 and an error record.
    for (const std::string& url : {route(ARP::API_ROUTES_FOR_THEME, TOKEN, 999, "nl", ""),
                                   route(ARP::API_GET_STARTINGPOINT, TOKEN, "abc", "nl"),
                                   route(ARP::API_AR_FOR_POI, TOKEN, 1, "nl"),
                                   route(ARP::API_GET_THEMES, TOKEN, 99, "nl", "")}) {
        auto res = get(url);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << url;
        EXPECT_FALSE(engine::JsonUtility::FromJson<QuonException>(res->body).value_or(QuonException{}).message.empty());
    }
    // An unknown request name gives 404, unlike the 400 for a known request with bad values. The
    // path is written by hand because it matches none of the provider's formats.
    auto missing = get("/v2/nosuchrequest?access_token=" + std::string(TOKEN));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace samplesrvtest
