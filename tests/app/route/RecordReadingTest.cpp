/*
 * Reads stored route server replies into records and checks the result field by field. A first
 * reply creates a record through FromJson; later replies are laid over it with FromJsonOverwrite,
 * which keeps what the reply does not mention. Some values arrive beside the record they belong
 * to, so the tests also run the copy steps that move images and AR data into a POI. Absent, null
 * and wrongly typed members end as defaults, whereas text that is not a complete JSON object fails
 * the whole read.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/route/records/ARHolder.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/ApppoisRoot.h"
#include "app/route/records/QuonException.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/records/RoutepoisRoot.h"
#include "app/route/records/StartingpointHolder.h"
#include "app/route/records/User.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "tests/app/route/RecordFixtures.h"

using engine::JsonUtility;

namespace {

class RecordReading : public ::testing::Test {
protected:
    // Several tests feed broken or wrongly typed JSON, so log echo is switched off before each of
    // them. Nothing here switches it back on.
    void SetUp() override { engine::Log::setEcho(false); }
};

// The feature, language and tutorial lists stand beside the app in this reply, so they land in the
// holder and not in the app record.
TEST_F(RecordReading, AppLookupReplyFillsTheAppAndItsLists) {
    auto holder = JsonUtility::FromJson<AppHolder>(fixture("app_holder.json"));
    ASSERT_TRUE(holder);
    const QuonApp& app = holder->app;
    EXPECT_EQ(app.id, 7);
    EXPECT_EQ(app.bundle_id, "nl.example.citywalk");
    EXPECT_EQ(app.default_user, 99);
    EXPECT_FLOAT_EQ(app.north_bound, 52.1f);
    EXPECT_EQ(app.poi_marker, "https://media.example.org/apps/7/marker.png");
    EXPECT_EQ(app.max_zoom, 18);
    // Themes come with a reply of their own, which is merged into the app record later.
    EXPECT_TRUE(app.themes.empty());

    // ASSERT ends the test on a wrong size, so the index below cannot run past the list.
    ASSERT_EQ(holder->optional_features.size(), 2u);
    EXPECT_EQ(holder->optional_features[1].slug, "treasure_hunt");
    ASSERT_EQ(holder->app_languages.size(), 1u);
    EXPECT_EQ(holder->app_languages[0].locale, "nl");
    // Declared but never read from JSON.
    EXPECT_EQ(holder->app_languages[0].updated_at, std::chrono::system_clock::time_point{});
    ASSERT_EQ(holder->tutorials.size(), 2u);
    EXPECT_TRUE(holder->tutorials[1].image.empty());
}

// A slug matches by its whole text and its case: "Events" and "event" both fail against the listed
// events slug, and an empty slug matches nothing.
TEST_F(RecordReading, FeatureSlugsMatchExactly) {
    auto holder = JsonUtility::FromJson<AppHolder>(fixture("app_holder.json"));
    ASSERT_TRUE(holder);
    QuonApp app = holder->app;
    EXPECT_FALSE(app.HasFeature(OptionalFeature::EVENTS));  // the app record lists none; start-up copies them
    app.optional_features = holder->optional_features;
    EXPECT_TRUE(app.HasFeature(OptionalFeature::EVENTS));
    EXPECT_TRUE(app.HasFeature(OptionalFeature::TREASURE_HUNT));
    EXPECT_FALSE(app.HasFeature("Events"));
    EXPECT_FALSE(app.HasFeature("event"));
    EXPECT_FALSE(app.HasFeature(""));
    EXPECT_FALSE(app.HasFeature(OptionalFeature::RETAILERS));
}

// Three replies are laid over one app record in turn. After each merge the test checks the new
// list and also something an earlier reply had filled, since a merge that reset absent keys would
// lose it.
TEST_F(RecordReading, LaterRepliesMergeIntoTheAppRecord) {
    auto holder = JsonUtility::FromJson<AppHolder>(fixture("app_holder.json"));
    ASSERT_TRUE(holder);
    QuonApp app = holder->app;

    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(fixture("themes.json"), app));
    EXPECT_EQ(app.bundle_id, "nl.example.citywalk");  // keys absent from the reply keep their values
    ASSERT_EQ(app.themes.size(), 2u);
    EXPECT_EQ(app.themes[0].theme.color, "#ff8800");
    EXPECT_TRUE(app.themes[1].theme.name.empty());  // null theme reads as an empty record

    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(fixture("retailers.json"), app));
    ASSERT_EQ(app.retailers.size(), 2u);
    EXPECT_EQ(app.retailers[0].discount.discount.title, "10% korting");
    EXPECT_TRUE(app.retailers[1].discount.image.url.empty());  // missing nested records are empty
    // The themes came from the previous reply and survive this one, which has no themes key.
    EXPECT_EQ(app.themes.size(), 2u);

    // The events reply names its details "event"; readers rename the key first.
    std::string events = fixture("events.json");
    // The 7 is the length of "event" with both quotes. The search resumes at the replaced position
    // and still ends, because in "eventDetails" a D stands where the closing quote would have to
    // be. It matches text alone, so it suits a fixture that has no value equal to "event".
    for (auto at = events.find("\"event\""); at != std::string::npos; at = events.find("\"event\"", at))
        events.replace(at, 7, "\"eventDetails\"");
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(events, app));
    ASSERT_EQ(app.events.size(), 1u);
    EXPECT_EQ(app.events[0].eventDetails.name, "Markt");
    EXPECT_EQ(app.events[0].eventDetails.event_type, "market");
    EXPECT_EQ(app.events[0].image.url, "https://media.example.org/events/1.png");

    // A merge of the "{}" stored after a status 400 changes nothing; a reply that is not
    // JSON fails and leaves the record as it was.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite("{}", app));
    EXPECT_EQ(app.themes.size(), 2u);
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite("<html>502</html>", app));
    // An array is valid JSON but has no members to merge, so it fails like text that is no JSON at
    // all.
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite("[1, 2]", app));
    EXPECT_EQ(app.retailers.size(), 2u);
}

// The first route has its details, images and compass list filled; the second lacks the nested
// records. Reading the second must give empty records that callers can query without a check for
// presence.
TEST_F(RecordReading, RoutesWithDetailsAndWithNestedRecordsMissing) {
    auto holder = JsonUtility::FromJson<RouteHolder>(fixture("routes.json"));
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->routes.size(), 2u);
    const RouteObject& full = holder->routes[0];
    EXPECT_EQ(full.id, 11);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.price, 0.0);  // declared, never read: route.price is the one that counts
    EXPECT_EQ(full.route.price, "2.50");
    EXPECT_EQ(full.route.GetRouteType(), RouteType::Walking);
    EXPECT_TRUE(full.route.is_treasure_hunt);
    EXPECT_EQ(full.route.getZoomLevel(), 14);
    // Title, info text and header image are asked of the outer route object, so callers need not
    // know which nested record holds them.
    EXPECT_EQ(full.GetTitle(), "Stadswandeling");
    EXPECT_EQ(full.GetInfoText(), "Een mooie route");
    EXPECT_EQ(full.GetHeaderImage().url, "https://media.example.org/images/header.png");
    // The compass type picks an entry of custom_compass_images by position. A type counts as
    // present when that entry exists and is not empty.
    EXPECT_TRUE(full.hasCompassImageType(CompassImageType::CompassArrow));
    EXPECT_FALSE(full.hasCompassImageType(CompassImageType::CompassBackground));  // empty entry
    EXPECT_FALSE(full.hasCompassImageType(CompassImageType::Background));        // beyond the list
    EXPECT_TRUE(full.getCompassImageForType(CompassImageType::CompassOverlay).empty());

    const RouteObject& bare = holder->routes[1];
    EXPECT_EQ(bare.name, "Zonder details");
    EXPECT_TRUE(bare.route.name.empty());
    // A missing starting point reads as latitude 0, longitude 0, so the coordinate by itself does
    // not show whether the route has one.
    EXPECT_TRUE(bare.route.startingpoint.GetLatitudeLongitude() == (platform::GeoCoordinate{0.0, 0.0}));
    EXPECT_TRUE(bare.image.url.empty());
    EXPECT_TRUE(bare.custom_compass_images.empty());
}

// Navigation points arrive in a separate reply and are merged into a copy of the route. The name
// and the nested route file must still be there afterwards.
TEST_F(RecordReading, NavigationPointsMergeIntoTheRoute) {
    auto holder = JsonUtility::FromJson<RouteHolder>(fixture("routes.json"));
    ASSERT_TRUE(holder);
    RouteObject route = holder->routes[0];
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(fixture("navpoints.json"), route));
    ASSERT_EQ(route.navigation_points.size(), 1u);
    EXPECT_EQ(route.navigation_points[0].route_poi_id, 101);
    EXPECT_EQ(route.navigation_points[0].radius, 10);
    EXPECT_EQ(route.name, "Stadswandeling");
    EXPECT_EQ(route.route.route_file, "https://media.example.org/routes/11/route.js");
}

TEST_F(RecordReading, RoutePoisWithTheirImagesAndMissingTreasureImages) {
    auto root = JsonUtility::FromJson<RoutepoisRoot>(fixture("routepois.json"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->routepois.size(), 2u);
    // The images stand beside each routepoi in the reply, so the nested record has them only after
    // this call. The loop goes by reference because the copy is written into the holder itself;
    // with a loop by value the checks below would see empty images.
    for (auto& holder : root->routepois) holder.copyImagesToPoi();
    const Routepoi& first = root->routepois[0].routepoi;
    EXPECT_EQ(first.image.url, "https://media.example.org/images/kerk.png");
    EXPECT_EQ(first.treasure_inactive_image.name, "hidden");
    EXPECT_TRUE(first.has_ar);
    EXPECT_TRUE(first.GetLatitudeLongitude() == (platform::GeoCoordinate{51.5, 5.4}));

    // Missing and null treasure images are empty records: cached, and nothing to download.
    Routepoi second = root->routepois[1].routepoi;
    EXPECT_TRUE(second.treasure_image.url.empty());
    EXPECT_TRUE(second.treasure_inactive_image.url.empty());
    EXPECT_TRUE(second.treasure_image.isCached());
    EXPECT_TRUE(second.treasure_inactive_image.getFileLocation().empty());
}

// The reply carries lists, but a POI has room for one trackable and one visual asset, so the first
// of each is taken. The textures are a third list and end up inside the visual asset.
TEST_F(RecordReading, ARReplyAppliesItsFirstTrackableAndAssetAndItsTextures) {
    auto ar = JsonUtility::FromJson<ARHolder>(fixture("ar.json"));
    ASSERT_TRUE(ar);
    Routepoi poi;
    poi.fromARHolder(*ar);
    EXPECT_EQ(poi.trackable.id, 5);
    EXPECT_EQ(poi.visualAsset.id, 9);
    EXPECT_EQ(poi.visualAsset.visual_asset_type, "3d_model");
    EXPECT_DOUBLE_EQ(poi.visualAsset.rotation_y, 90.0);
    ASSERT_EQ(poi.visualAsset.textures.size(), 2u);
    EXPECT_EQ(poi.visualAsset.textures[1].name, "normal");

    // An empty reply changes nothing; one with only textures replaces only those.
    Routepoi before = poi;
    // An empty list in the holder means nothing to apply, not a request to clear, so the trackable
    // and both textures stay.
    poi.fromARHolder(ARHolder{});
    EXPECT_EQ(poi.trackable.id, before.trackable.id);
    EXPECT_EQ(poi.visualAsset.textures.size(), 2u);
    ARHolder texturesOnly;
    texturesOnly.textures.push_back(QuonTexture{});
    // The texture list is replaced as a whole and not appended to: two textures before, one after.
    // The asset that owns them keeps its id 9.
    poi.fromARHolder(texturesOnly);
    EXPECT_EQ(poi.visualAsset.id, 9);
    EXPECT_EQ(poi.visualAsset.textures.size(), 1u);
}

TEST_F(RecordReading, AppPoisStartingPointsUsersAndErrors) {
    auto pois = JsonUtility::FromJson<ApppoisRoot>(fixture("apppois.json"));
    ASSERT_TRUE(pois);
    ASSERT_EQ(pois->pois.size(), 2u);
    // As with route POIs, the image is a sibling of the poi record and has to be copied in before
    // it can be read from there.
    pois->pois[0].copyImageToPoi();
    EXPECT_EQ(pois->pois[0].poi.image.name, "uitzicht");
    EXPECT_EQ(pois->pois[0].poi.subtype, 2);

    auto start = JsonUtility::FromJson<StartingpointHolder>(fixture("startingpoint.json"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->id, 5);
    EXPECT_FLOAT_EQ(start->startingpoint.latitude, 51.49f);
    // The coordinate holds latitude first, so y is the longitude. It is cast to float because a
    // decimal such as 5.39 differs slightly between float and double.
    EXPECT_FLOAT_EQ(static_cast<float>(start->startingpoint.GetLatitudeLongitude().y), 5.39f);

    auto user = JsonUtility::FromJson<User>(fixture("user.json"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userid, 42);
    // The two routes differ in nothing but their id, so the answers below show that ownership goes
    // by id.
    RouteObject owned;
    owned.id = 15;
    RouteObject other;
    other.id = 16;
    EXPECT_TRUE(user->hasRoute(owned));
    EXPECT_FALSE(user->hasRoute(other));
    // The new list replaces the old one, so route 15 is no longer owned.
    user->setRoutes({});
    EXPECT_FALSE(user->hasRoute(owned));

    auto error = JsonUtility::FromJson<QuonException>(fixture("error.json"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Invalid credentials");
}

// A wrong type costs that member alone and nothing is converted: the text "11" does not become the
// number 11, and 1.5 is not cut to 1 for the whole-number status. An object in place of a list
// gives an empty list, and text in place of a record gives an empty record.
TEST_F(RecordReading, ValuesOfTheWrongTypeKeepTheirDefaultsAndNonJsonFails) {
    auto route = JsonUtility::FromJson<RouteObject>(
        R"({"id": "11", "name": 5, "status": 1.5, "routepois": {"id": 1}, "route": "x", "image": {"url": null}})");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->id, 0);
    EXPECT_TRUE(route->name.empty());
    EXPECT_EQ(route->status, 0);
    EXPECT_TRUE(route->routepois.empty());
    EXPECT_TRUE(route->route.name.empty());
    EXPECT_TRUE(route->image.url.empty());

    // These give no record at all, so a caller can tell a broken reply from one whose members are
    // merely absent. The last text begins well but is cut off inside the list, and no partial
    // record comes out of it.
    EXPECT_FALSE(JsonUtility::FromJson<AppHolder>("not json"));
    EXPECT_FALSE(JsonUtility::FromJson<AppHolder>(""));
    EXPECT_FALSE(JsonUtility::FromJson<RouteHolder>(R"({"routes": [)"));
}

}  // namespace
