/*
 * Checks how a route rebuilds its POIs, AR data, navigation points and line from replies stored in
 * the preferences, and how that rebuild and the media files on disk decide whether it is cached.
 * The fixture stores replies and writes small files below the persistent data path; the tests then
 * change parts and call isCached, GetCacheables or Delete. isCached and GetCacheables rebuild the
 * route in place, so POI references taken before such a call must not be used after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/RouteObject.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/FileWrapper.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"

namespace {

using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;
using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

constexpr const char* kBase = "http://127.0.0.1:9/v2/";
constexpr const char* kMedia = "https://media.example.org/";

// Route 7 with two POIs: 71 has AR (a video with a texture, audio) and treasure images, 72
// has only an image. One tutorial with an image, one without; two compass images.
const char* kRoute = R"({
  "id": 7, "name": "Stadswandeling",
  "route": {"name": "Stadswandeling", "route_file": "https://media.example.org/lines/7.js"},
  "image": {"url": "https://media.example.org/images/header.png", "updated_at": "2022-03-01T10:00:00"},
  "tutorials": [{"text": "Kijk", "image": "https://media.example.org/tutorials/1.png", "updated_at": "2022-04-01T00:00:00"},
                {"text": "Alleen tekst", "image": ""}],
  "custom_compass_images": ["https://media.example.org/compass/bg.png", "", "https://media.example.org/compass/ov.png"]
})";

// Each entry is a holder: the POI sits under routepoi while its images lie beside it, and the
// rebuild moves them onto the POI. POI 72 sets neither has_ar nor has_audio, so a complete route
// needs no AR reply and no audio file for it.
const char* kPois = R"({"routepois": [
  {"id": 71,
   "routepoi": {"id": 71, "latitude": 51.5, "longitude": 5.4, "name": "Kerk", "has_ar": true, "has_audio": true,
                "audio_url": "https://media.example.org/audio/71.mp3"},
   "image": {"url": "https://media.example.org/images/71.png"},
   "treasure_image": {"url": "https://media.example.org/images/found.png"},
   "treasure_inactive_image": {"url": "https://media.example.org/images/hidden.png"}},
  {"id": 72, "routepoi": {"id": 72, "latitude": 51.7, "longitude": 5.6, "name": "Markt"},
   "image": {"url": "https://media.example.org/images/72.png"}}
]})";

const char* kAr = R"({
  "textures": [{"id": 1, "url": "https://media.example.org/textures/71.png"}],
  "trackable": [{"id": 5, "latitude": 51.5001, "longitude": 5.4001}],
  "visual_asset": [{"id": 9, "visual_asset_type": "video", "content_url": "https://media.example.org/video/71.mp4"}]
})";

const char* kNavs = R"({"navigation_points": [{"id": 1, "title": "Start", "position": 1, "route_poi_id": 71},
                                              {"id": 2, "title": "Einde", "position": 2, "route_poi_id": 72}]})";

const char* kLine = "var route = L.polyline([[51.5,5.4],[51.6,5.5],[51.7,5.6]]).addTo(map);";

// Every file the walk needs, POI media included.
const std::vector<std::string> kWalkFiles = {
    "images/71.png",  "images/found.png", "images/hidden.png", "audio/71.mp3", "textures/71.png",
    "video/71.mp4",   "images/72.png",    "tutorials/1.png",   "compass/bg.png", "compass/ov.png"};

// Members are public because the spoil lambdas in one test reach them through a reference to this
// class; protected members could not be used that way from a derived test.
class RouteObjectStoredCopiesTest : public testing::Test {
public:
    // The engine and device members already exist when this runs. The base URL and the language
    // must be set before a test stores or looks up a reply, since both are part of the keys.
    void SetUp() override {
        engine::Settings::shared().clear();
        engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, kBase);
        platform::Localization::reset();
        platform::Localization::setLanguageAndCode("Nederlands", "nl");
        route = *engine::JsonUtility::FromJson<RouteObject>(kRoute);
    }
    void TearDown() override {
        engine::Settings::shared().clear();
        platform::Localization::reset();
    }

    engine::Preferences& prefs() { return engine::Preferences::current(); }
    // Forms the key a reply is stored under: base URL plus the request for this token, id and
    // locale. The locale defaults to nl and does not follow Localization, so a test that switches
    // to English has to pass "en" itself.
    std::string key(std::string_view format, int id, const std::string& locale = "nl") {
        return kBase + AbstractRouteProvider::formatRequest(format, AbstractRouteProvider::accessToken(), id, locale);
    }
    std::string poisKey(const std::string& locale = "nl") { return key(AbstractRouteProvider::API_POIS_FOR_ROUTE, 7, locale); }
    std::string arKey(const std::string& locale = "nl") { return key(AbstractRouteProvider::API_AR_FOR_POI, 71, locale); }
    std::string navsKey(const std::string& locale = "nl") { return key(AbstractRouteProvider::API_NAVS_FOR_ROUTE, 7, locale); }

    // Only POI 71 gets an AR reply. The line is keyed by its own URL without a locale, so a second
    // call for another language overwrites that entry while the other three get new keys.
    void storeReplies(const std::string& locale = "nl") {
        prefs().setString(poisKey(locale), kPois);
        prefs().setString(arKey(locale), kAr);
        prefs().setString(navsKey(locale), kNavs);
        prefs().setString(route.route.route_file, kLine);
    }
    // Media land under the path part of their URL with the host dropped: an image URL ending in
    // /images/71.png belongs to images/71.png here.
    std::filesystem::path local(const std::string& relative) {
        return running.application().persistentDataPath() / relative;
    }
    // A single character is enough for the route to count a file as present. A failed ASSERT
    // leaves just this helper, not the calling test.
    void writeFiles(const std::vector<std::string>& files) {
        for (const auto& f : files) ASSERT_TRUE(engine::FileSystem::writeText(local(f), "x"));
    }
    std::vector<std::string> cacheableUrls() {
        std::vector<std::string> urls;
        for (const auto& c : route.GetCacheables()) urls.push_back(c->GetRemoteUri().toString());
        return urls;
    }

    // Order matters: the engine takes the directory's path when built, and members are destroyed
    // in reverse, so the engine shuts down before the directory goes.
    testsupport::TempDir device{"quon-route"};
    engine::Engine running{device.path()};
    RouteObject route;
};

TEST_F(RouteObjectStoredCopiesTest, NeverFetchedIsNotCachedAndListsOnlyItsHeaderImage) {
    writeFiles(kWalkFiles);
    EXPECT_FALSE(route.isCached());
    // The offline start-up needs every route's header image, details fetched or not.
    EXPECT_EQ(cacheableUrls(), std::vector<std::string>{"https://media.example.org/images/header.png"});
    EXPECT_TRUE(route.routepois.empty());
}

TEST_F(RouteObjectStoredCopiesTest, RebuildsPoisArNavigationAndLineFromStoredCopies) {
    storeReplies();
    writeFiles(kWalkFiles);
    route.routepois.resize(5);  // whatever the route held before is replaced
    route.navigation_points.resize(4);

    EXPECT_TRUE(route.isCached());

    ASSERT_EQ(route.routepois.size(), 2u);
    const Routepoi& ar = route.routepois[0];
    EXPECT_EQ(ar.id, 71);
    EXPECT_EQ(ar.image.url, "https://media.example.org/images/71.png");  // the holder's images are on the POI
    EXPECT_EQ(ar.treasure_inactive_image.url, "https://media.example.org/images/hidden.png");
    EXPECT_EQ(ar.visualAsset.visual_asset_type, "video");  // the AR reply is applied
    ASSERT_EQ(ar.visualAsset.textures.size(), 1u);
    EXPECT_DOUBLE_EQ(ar.trackable.latitude, 51.5001);
    EXPECT_TRUE(route.routepois[1].treasure_image.url.empty());
    ASSERT_EQ(route.navigation_points.size(), 2u);
    EXPECT_EQ(route.navigation_points[1].title, "Einde");
    ASSERT_EQ(route.route.routeCoordinates.size(), 3u);
    // The third pair is [51.7, 5.6]: y takes its second number, the longitude.
    EXPECT_DOUBLE_EQ(route.route.routeCoordinates[2].y, 5.6);
    EXPECT_EQ(route.name, "Stadswandeling");  // the navigation merge keeps the route's other fields

    // A second call rebuilds afresh rather than appending.
    EXPECT_TRUE(route.isCached());
    EXPECT_EQ(route.routepois.size(), 2u);
    EXPECT_EQ(route.navigation_points.size(), 2u);
}

// Each case starts from a complete route, spoils exactly one thing and expects isCached to turn
// false. Missing and unreadable replies count alike: the AR text [1, 2] is valid JSON, but an
// array and not the object a reply has to be.
TEST_F(RouteObjectStoredCopiesTest, AnyMissingStoredCopyOrFileMakesItNotCached) {
    const struct {
        const char* what;
        std::function<void(RouteObjectStoredCopiesTest&)> spoil;
    } cases[] = {
        {"no AR reply", [](auto& t) { t.prefs().deleteKey(t.arKey()); }},
        {"empty AR entry", [](auto& t) { t.prefs().setString(t.arKey(), ""); }},
        {"no navigation reply", [](auto& t) { t.prefs().deleteKey(t.navsKey()); }},
        {"no route line", [](auto& t) { t.prefs().deleteKey(t.route.route.route_file); }},
        {"unreadable POI reply", [](auto& t) { t.prefs().setString(t.poisKey(), "<html>"); }},
        {"unreadable AR reply", [](auto& t) { t.prefs().setString(t.arKey(), "[1, 2]"); }},
        {"unreadable navigation reply", [](auto& t) { t.prefs().setString(t.navsKey(), "{\"nav"); }},
        {"POI image", [](auto& t) { engine::FileSystem::removeFile(t.local("images/72.png")); }},
        {"treasure image", [](auto& t) { engine::FileSystem::removeFile(t.local("images/found.png")); }},
        {"POI audio", [](auto& t) { engine::FileSystem::removeFile(t.local("audio/71.mp3")); }},
        {"AR texture", [](auto& t) { engine::FileSystem::removeFile(t.local("textures/71.png")); }},
        {"AR video", [](auto& t) { engine::FileSystem::removeFile(t.local("video/71.mp4")); }},
        {"tutorial image", [](auto& t) { engine::FileSystem::removeFile(t.local("tutorials/1.png")); }},
        {"compass image", [](auto& t) { engine::FileSystem::removeFile(t.local("compass/ov.png")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Storing and writing everything again undoes the previous case's damage; the ASSERT below
        // proves it, so the later false can only come from this case.
        storeReplies();
        writeFiles(kWalkFiles);
        ASSERT_TRUE(route.isCached());
        c.spoil(*this);
        EXPECT_FALSE(route.isCached());
    }
}

TEST_F(RouteObjectStoredCopiesTest, StatusFourHundredCopiesCountAsStored) {
    // The online provider stores "{}" for a 400 reply: nothing to apply, but not missing.
    storeReplies();
    prefs().setString(arKey(), "{}");
    prefs().setString(navsKey(), "{}");
    // The texture and video are not written: with an empty AR object no URL names them, so their
    // absence does not count.
    writeFiles({"images/71.png", "images/found.png", "images/hidden.png", "audio/71.mp3", "images/72.png",
                "tutorials/1.png", "compass/bg.png", "compass/ov.png"});
    EXPECT_TRUE(route.isCached());
    EXPECT_TRUE(route.navigation_points.empty());
    EXPECT_TRUE(route.routepois[0].visualAsset.textures.empty());
}

// The rebuild comes before the file check and is kept when that check fails: the two POIs are
// there although their images and audio are not on disk.
TEST_F(RouteObjectStoredCopiesTest, MetaOnlyFetchRebuildsPoisButIsNotCachedWithoutMedia) {
    storeReplies();
    writeFiles({"tutorials/1.png", "compass/bg.png", "compass/ov.png"});
    EXPECT_FALSE(route.isCached());
    EXPECT_EQ(route.routepois.size(), 2u);
}

TEST_F(RouteObjectStoredCopiesTest, ALanguageChangeLooksUnderTheNewLanguageCode) {
    storeReplies("nl");
    writeFiles(kWalkFiles);
    ASSERT_TRUE(route.isCached());

    platform::Localization::setLanguageAndCode("English", "en");
    EXPECT_FALSE(route.isCached());
    EXPECT_TRUE(route.routepois.empty());

    prefs().setString(poisKey("en"), kPois);
    EXPECT_FALSE(route.isCached());  // the AR and navigation replies are still only in Dutch
    // Only replies are needed again: media files carry no language in their path, so those written
    // for Dutch serve English too.
    storeReplies("en");
    EXPECT_TRUE(route.isCached());
}

// The order is header, tutorials, compass, and entries with an empty URL are skipped: the second
// tutorial and the middle compass image give nothing, leaving 1 + 1 + 2 = 4. POI media are not
// listed although the POIs get rebuilt, and no file needs to exist.
TEST_F(RouteObjectStoredCopiesTest, CacheablesAreTheHeaderTutorialAndCompassImages) {
    storeReplies();
    auto cacheables = route.GetCacheables();
    std::vector<std::string> urls;
    for (const auto& c : cacheables) urls.push_back(c->GetRemoteUri().toString());
    EXPECT_EQ(urls, (std::vector<std::string>{std::string(kMedia) + "images/header.png",
                                              std::string(kMedia) + "tutorials/1.png",
                                              std::string(kMedia) + "compass/bg.png",
                                              std::string(kMedia) + "compass/ov.png"}));
    auto dated = [&](std::size_t i) {
        auto* file = dynamic_cast<FileWrapper*>(cacheables[i].get());
        return file && file->GetLastUpdated() != FileWrapper::DateTime{};
    };
    EXPECT_TRUE(dated(0));   // the header image's updated_at
    EXPECT_TRUE(dated(1));   // the tutorial's updated_at
    EXPECT_FALSE(dated(2));  // compass images are undated
    EXPECT_FALSE(dated(3));
    EXPECT_EQ(route.routepois.size(), 2u);  // rebuilt as a side effect

    // A rebuild that stops after the POI reply gives the header image only.
    prefs().deleteKey(arKey());
    // The tutorial and compass URLs come with the route itself, yet they too are withheld when the
    // rebuild fails.
    EXPECT_EQ(cacheableUrls(), (std::vector<std::string>{std::string(kMedia) + "images/header.png"}));
    prefs().setString(poisKey(), "not json");
    EXPECT_EQ(cacheableUrls(), (std::vector<std::string>{std::string(kMedia) + "images/header.png"}));
}

// With both POIs complete, all ten walk files go. The header image stays, since an offline
// start-up still needs it, and the stored replies stay too, so a later rebuild lacks only media.
TEST_F(RouteObjectStoredCopiesTest, DeleteRemovesCompletePoisTutorialAndCompassImagesOnly) {
    storeReplies();
    writeFiles(kWalkFiles);
    writeFiles({"images/header.png"});
    ASSERT_TRUE(route.isCached());

    route.Delete();

    for (const auto& f : kWalkFiles) EXPECT_FALSE(engine::FileSystem::isFile(local(f))) << f;
    EXPECT_TRUE(engine::FileSystem::isFile(local("images/header.png")));
    EXPECT_EQ(prefs().getString(poisKey()), kPois);  // stored replies stay
    EXPECT_EQ(prefs().getString(route.route.route_file), kLine);
}

TEST_F(RouteObjectStoredCopiesTest, DeleteLeavesIncompletePoisAlone) {
    storeReplies();
    // POI 71 misses its video; POI 72 is complete.
    writeFiles({"images/71.png", "images/found.png", "images/hidden.png", "audio/71.mp3", "textures/71.png",
                "images/72.png", "tutorials/1.png", "compass/bg.png"});
    ASSERT_FALSE(route.isCached());
    route.Delete();
    for (const char* kept : {"images/71.png", "images/found.png", "audio/71.mp3", "textures/71.png"}) {
        EXPECT_TRUE(engine::FileSystem::isFile(local(kept))) << kept;
    }
    EXPECT_FALSE(engine::FileSystem::isFile(local("images/72.png")));
    EXPECT_FALSE(engine::FileSystem::isFile(local("tutorials/1.png")));
    EXPECT_FALSE(engine::FileSystem::isFile(local("compass/bg.png")));

    // No POI complete: only the tutorial and compass images go.
    writeFiles({"tutorials/1.png", "compass/ov.png"});
    // The first Delete took images/72.png, so now POI 72 is incomplete as well, and POI 71 still
    // lacks its video.
    route.Delete();
    EXPECT_TRUE(engine::FileSystem::isFile(local("images/71.png")));
    EXPECT_FALSE(engine::FileSystem::isFile(local("tutorials/1.png")));
    EXPECT_FALSE(engine::FileSystem::isFile(local("compass/ov.png")));
}

TEST_F(RouteObjectStoredCopiesTest, SharedFilesDoNotSpareAPoiThatWasComplete) {
    // Both POIs use the same image: deleting the first must not make the second look
    // incomplete and keep its own files.
    prefs().setString(poisKey(), R"({"routepois": [
      {"routepoi": {"id": 1, "has_audio": true, "audio_url": "https://media.example.org/audio/1.mp3"},
       "image": {"url": "https://media.example.org/images/shared.png"}},
      {"routepoi": {"id": 2, "has_audio": true, "audio_url": "https://media.example.org/audio/2.mp3"},
       "image": {"url": "https://media.example.org/images/shared.png"}}]})");
    prefs().setString(navsKey(), "{}");
    prefs().setString(route.route.route_file, kLine);
    route.tutorials.clear();
    route.custom_compass_images.clear();
    writeFiles({"images/shared.png", "audio/1.mp3", "audio/2.mp3"});
    ASSERT_TRUE(route.isCached());
    route.Delete();
    EXPECT_FALSE(engine::FileSystem::isFile(local("audio/1.mp3")));
    // This file tells the two behaviours apart: it would stay if POI 2 were checked after
    // images/shared.png had gone with POI 1.
    EXPECT_FALSE(engine::FileSystem::isFile(local("audio/2.mp3")));
}

// The selection is carried over by id, not by position: 72 is held at index 0, the stored reply
// puts it at index 1, and the selection must point there.
TEST_F(RouteObjectStoredCopiesTest, TheSelectionFollowsItsPoiThroughARebuild) {
    storeReplies();
    route.routepois.resize(2);
    route.routepois[0].id = 72;  // held before in another order
    route.routepois[1].id = 71;
    route.setSelectedPoi(&route.routepois[0]);
    route.routepois[0].SetFound(true);

    // The result is ignored: without media files it is false, but the rebuild has happened by
    // then.
    route.isCached();
    ASSERT_NE(route.getSelectedPoi(), nullptr);
    EXPECT_EQ(route.getSelectedPoi()->id, 72);
    EXPECT_EQ(route.getSelectedPoi(), &route.routepois[1]);
    EXPECT_FALSE(route.getSelectedPoi()->wasFound);  // a new POI object: the walk state starts afresh

    platform::Localization::setLanguageAndCode("English", "en");
    route.isCached();  // nothing stored in English: no POIs, no selection
    EXPECT_EQ(route.getSelectedPoi(), nullptr);
}

}  // namespace
