/*
 * Drives the download of route media from a local file server into the persistent data folder and
 * the package cache. The first tests look at the lists alone: which files and packages a set of
 * POIs or a route asks for, without duplicates. The others run the download routines on the engine
 * and compare three things: the callback's pair of ok and aborted, the requests the server
 * recorded, and the files on disk. The fixture owns server, facade and downloads, and the facade
 * decides what is already present, so a second run can show that nothing is fetched again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/downloads/RouteContentDownloads.h"
#include "app/route/records/RouteObject.h"
#include "engine/core/FileSystem.h"
#include "engine/packages/PackageCache.h"
#include "networkingcore/AssetBundleJob.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/BuildManifest.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/FileWrapper.h"
#include "tests/app/route/OnlineProviderFixture.h"

using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingToolkit::Classes::AssetBundleLoadType;
using RerivavOveda::NetworkingToolkit::Classes::AssetBundleWrapper;
using RerivavOveda::NetworkingToolkit::Classes::BuildManifest;
using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;
using RerivavOveda::NetworkingToolkit::Facades::CachingFacade;
using testsupport::RecordedRequest;
using testsupport::Reply;
using FileList = RouteContentDownloads::FileList;

namespace {

// Used as updated_at wherever a file is meant to count as dated; records without it leave the time
// of their file unknown.
constexpr const char* STAMP = "2026-11-02T10:00:00.000Z";
// Accepted as a package hash, unlike the "not-a-hash" used further down, which drops its package.
constexpr const char* HASH_A = "0123456789abcdef0123456789abcdef";

// The slug is the only field set, as features are looked up by slug.
OptionalFeature feature(std::string_view slug) {
    OptionalFeature f;
    f.slug = std::string(slug);
    return f;
}

// Binary mode keeps the bytes as stored, which matters for packages. A file that cannot be opened
// reads as empty text, so a comparison with expected content fails instead of throwing.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The local files of a list, as paths below the persistent data folder.
std::vector<std::string> localPaths(const FileList& files, const std::filesystem::path& persistent) {
    std::vector<std::string> paths;
    // The generic form uses forward slashes on every platform, so the expected paths can be
    // written as plain text.
    for (const auto& [local, wrapper] : files) paths.push_back(local.lexically_relative(persistent).generic_string());
    return paths;
}

// The engine, download manager, caching facade and a file server for the media. The route
// server of these tests is the same server under /v2/.
class RouteContentDownloadsTest : public OnlineProviderFixture {
protected:
    // The order matters: the server's URL is used as base URL, the facade is attached to an object
    // of the engine that the base fixture provides, and downloads takes both manager and facade.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        OnlineProviderFixture::SetUp();
        useBaseUrl(server.url("/v2/"));
        facade = engine->createGameObject("Facades")->addComponent<CachingFacade>();
        // Without a slipstream copy the facade decides from the stamps and files alone.
        ASSERT_TRUE(engine->runUntil([&] { return facade->IsSlipstreamManifestLoadDone(); }, 10.0));
        // In slipstream mode the facade would have another source for its answers, and the
        // expectations about what is missing would not hold.
        ASSERT_FALSE(facade->IsSlipstreamModeEnabled());
        downloads.emplace(manager, facade);
    }
    void TearDown() override {
        // Goes first because it was built on the manager and the facade, which belong to the
        // engine side torn down next. The server stops last, after whatever could still send it
        // requests.
        downloads.reset();
        OnlineProviderFixture::TearDown();
        server.stop();
    }

    // A media file of the server; its URL.
    std::string media(const std::string& path, std::string_view content) {
        // Writing the same path again changes what the server hands out under the same URL, which
        // is how a test offers newer content.
        served.write(path, content);
        return server.url("/" + path);
    }
    std::filesystem::path persistent() const { return engine->application().persistentDataPath(); }
    std::filesystem::path local(const std::string& path) const { return persistent() / path; }

    // Sorted, because files of one batch may be requested in any order. Repeats are kept, so a
    // file fetched twice would show up as two entries.
    std::vector<std::string> gets() const {
        std::vector<std::string> paths;
        for (const RecordedRequest& r : server.requests()) {
            if (r.method == "GET") paths.push_back(r.path);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Runs getPoiContent; the byte count goes to the recorded question when answer is set.
    std::pair<bool, bool> poiContent(std::vector<Routepoi>& pois, std::optional<bool> answer,
                                     std::shared_ptr<FileList> files = std::make_shared<FileList>()) {
        // Stays false, false if the callback never runs, so a lost callback does not look like
        // success.
        std::pair<bool, bool> result{false, false};
        RouteContentDownloads::VerifyBytesCallback verify;
        // Without an answer verify stays an empty function, and getPoiContent then treats the
        // download as one the user did not start. With an answer the question is settled at once,
        // inside the callback.
        if (answer) {
            verify = [this, answer](std::int64_t total, std::function<void(bool)> proceed) {
                askedBytes.push_back(total);
                proceed(*answer);
            };
        }
        EXPECT_TRUE(run(downloads->getPoiContent(
            pois, [&](bool ok, bool aborted) { result = {ok, aborted}; }, {}, verify, std::move(files))));
        return result;
    }

    // Declared before the server, which takes its path on construction. Members are destroyed in
    // reverse order, so the folder also outlives the server.
    testsupport::TempDir served{"quon-route-media"};
    testsupport::FixtureServer server{served.path()};
    CachingFacade* facade = nullptr;
    // Optional because it can be built only after SetUp has made the facade, and must go before
    // the engine does.
    std::optional<RouteContentDownloads> downloads;
    // Holds one entry per question, so an empty list means nobody was asked, while a single 0
    // means the question came with nothing left to fetch.
    std::vector<std::int64_t> askedBytes;
};

// Meets all the conditions for a package to be listed: the POI has AR, the asset is a 3D model and
// not a video, and the hash can be valid. The tests break one condition at a time.
Routepoi arPoi(int id, std::string package, std::string hash) {
    Routepoi poi;
    poi.id = id;
    poi.has_ar = true;
    poi.visualAsset.visual_asset_type = VisualAsset::TYPE_3D_MODEL;
    poi.visualAsset.updated_at = STAMP;
    poi.visualAsset.unity_android_content = std::move(package);
    poi.visualAsset.unity_android_manifest = std::move(hash);
    return poi;
}

// Looks at the lists alone, with nothing downloaded, so the host in these URLs need not exist. The
// POIs overlap on purpose: one package, one image and one audio file are each named by two of
// them.
TEST_F(RouteContentDownloadsTest, PoiContentListsEachFileAndPackageOnce) {
    const std::string base = "http://media.example/m/";
    std::vector<Routepoi> pois;
    // Two POIs sharing an image and a package, the first with all its AR files.
    Routepoi crane = arPoi(1, base + "packages/shared", HASH_A);
    crane.visualAsset.textures.resize(2);
    crane.visualAsset.textures[0].url = base + "tex/rust.png";  // the second has no URL
    crane.visualAsset.content_url = base + "pano/crane.png";
    crane.visualAsset.audio_url = base + "audio/crane.wav";
    crane.image.url = base + "img/shared.png";
    crane.image.updated_at = STAMP;
    pois.push_back(crane);
    Routepoi chest = arPoi(2, base + "packages/shared", HASH_A);
    // Copies the stamp along with the URL, so both POIs describe the very same file.
    chest.image = crane.image;
    pois.push_back(chest);
    // Audio without a URL is logged; a treasure video gets its local file.
    Routepoi hunt;
    hunt.id = 3;
    hunt.has_audio = true;
    hunt.treasure_video_url = base + "video/found.mp4";
    // Dates the treasure video but not the two treasure images, which carry stamps of their own
    // and have none here.
    hunt.updated_at = STAMP;
    hunt.treasure_image.url = base + "img/found.png";
    hunt.treasure_inactive_image.url = base + "img/hidden.png";
    pois.push_back(hunt);
    // AR fields of a POI without AR, a package of a video, a package without a valid hash:
    // none is listed.
    Routepoi noAr = arPoi(4, base + "packages/unused", HASH_A);
    noAr.has_ar = false;
    noAr.visualAsset.content_url = base + "pano/unused.png";
    pois.push_back(noAr);
    Routepoi video = arPoi(5, base + "packages/video", HASH_A);
    video.visualAsset.visual_asset_type = "video";
    pois.push_back(video);
    pois.push_back(arPoi(6, base + "packages/nohash", "not-a-hash"));
    Routepoi audio;
    audio.id = 7;
    audio.has_audio = true;
    audio.audio_url = base + "audio/crane.wav";  // already listed by the crane's visual asset
    pois.push_back(audio);

    RouteContentDownloads::MediaLists lists;
    RouteContentDownloads::collectPoiContent(pois, lists);

    // POIs 1 and 2 name the same package and hash, which makes one entry. Those of POIs 4, 5 and 6
    // are dropped because of the missing AR, the video type and the hash.
    ASSERT_EQ(lists.packages().size(), 1u);
    EXPECT_EQ(lists.packages()[0].first.location.toString(), base + "packages/shared");
    EXPECT_EQ(lists.packages()[0].second.toString(), HASH_A);
    // The order is part of the check: for the crane textures, panorama, audio and then image,
    // followed by the files of the treasure hunt. The audio of POI 7 adds nothing, as its URL is
    // already in the list.
    EXPECT_EQ(localPaths(lists.files(), persistent()),
              (std::vector<std::string>{"m/tex/rust.png", "m/pano/crane.png", "m/audio/crane.wav", "m/img/shared.png",
                                        "m/video/found.mp4", "m/img/found.png", "m/img/hidden.png"}));
    // Dated with the visual asset's, the image's or the POI's updated_at; undated images
    // and the treasure images without a stamp count by presence alone.
    for (const auto& [file, wrapper] : lists.files()) {
        const bool dated = wrapper.last_updated != UriWrapper::unknownTime();
        EXPECT_EQ(dated, file.filename() != "found.png" && file.filename() != "hidden.png") << file;
        EXPECT_EQ(wrapper.byteSize, 0);
    }
    // Collecting also writes into the POIs it is given, so the result is read from pois[2]; hunt
    // is a separate copy and stays unchanged.
    EXPECT_EQ(pois[2].videoLocation, local("m/video/found.mp4"));
    EXPECT_TRUE(engine::Log::contains("3 has audio but no url", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("not-a-hash", engine::LogLevel::Warning));
}

// The compass images need three things together: the treasure hunt feature, the custom compass
// feature, and a route that is a treasure hunt. Each case but the first takes one condition away,
// or the arrow image, and then the tutorial alone is left.
TEST_F(RouteContentDownloadsTest, RouteFilesAreTutorialsAndTheCustomCompassOfATreasureHunt) {
    const std::string base = "http://media.example/r/";
    struct Case {
        const char* name;
        std::vector<std::string_view> features;
        bool treasureHunt;
        std::vector<std::string> compass;
        std::vector<std::string> expected;
    };
    // The third entry is empty and is simply skipped. An empty second entry, the arrow, counts for
    // more: as the last case shows, it drops the background and screen images too.
    const std::vector<std::string> allFour = {base + "bg.png", base + "arrow.png", "", base + "screen.png"};
    const std::vector<Case> cases = {
        {"custom compass hunt", {OptionalFeature::TREASURE_HUNT, OptionalFeature::CUSTOM_COMPASS}, true, allFour,
         {"r/tutorial.png", "r/bg.png", "r/arrow.png", "r/screen.png"}},
        {"no custom compass feature", {OptionalFeature::TREASURE_HUNT}, true, allFour, {"r/tutorial.png"}},
        {"no treasure hunt feature", {OptionalFeature::CUSTOM_COMPASS}, true, allFour, {"r/tutorial.png"}},
        {"not a treasure hunt", {OptionalFeature::TREASURE_HUNT, OptionalFeature::CUSTOM_COMPASS}, false, allFour,
         {"r/tutorial.png"}},
        {"no arrow", {OptionalFeature::TREASURE_HUNT, OptionalFeature::CUSTOM_COMPASS}, true,
         {base + "bg.png", "", "", base + "screen.png"}, {"r/tutorial.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuonApp app;
        for (auto slug : c.features) app.optional_features.push_back(feature(slug));
        RouteObject route;
        route.route.is_treasure_hunt = c.treasureHunt;
        route.route.updated_at = STAMP;
        route.custom_compass_images = c.compass;
        // Three pages give one file: the second has no image and the third repeats the first.
        route.tutorials.resize(3);
        route.tutorials[0].image = base + "tutorial.png";
        route.tutorials[2].image = base + "tutorial.png";  // the same page image twice
        FileList files;
        RouteContentDownloads::addRouteFiles(app, route, files);
        EXPECT_EQ(localPaths(files, persistent()), c.expected);
        for (const auto& [file, wrapper] : files) {
            // Tutorials by size 0, compass images with the route's updated_at.
            EXPECT_EQ(wrapper.last_updated == UriWrapper::unknownTime(), file.filename() == "tutorial.png") << file;
        }
    }
}

// Runs the same content three times to separate the two kinds of download. With the question,
// present files are kept; without it, they are fetched again even though they are there.
TEST_F(RouteContentDownloadsTest, AUserStartedDownloadAsksForTheBytesAndKeepsWhatIsPresent) {
    Routepoi poi;
    poi.id = 1;
    poi.image.url = media("m/img/poi.png", std::string(300, 'p'));
    poi.has_audio = true;
    poi.audio_url = media("m/audio/poi.wav", std::string(100, 'a'));
    std::vector<Routepoi> pois = {poi};
    auto routeFiles = std::make_shared<FileList>();
    const std::string tutorial = media("m/img/tutorial.png", "tutorial");
    // The caller passes the route's own files in, and they join the batch of the POI files. A size
    // of 0 with no date means the file counts by presence alone.
    routeFiles->emplace_back(local("m/img/tutorial.png"), UriWrapper(engine::Uri(tutorial), std::int64_t{0}));

    EXPECT_EQ(poiContent(pois, true, routeFiles), std::make_pair(true, false));
    // The sum covers both sources: 300 for the image, 100 for the audio and 8 for the text
    // "tutorial" from the route files.
    EXPECT_EQ(askedBytes, std::vector<std::int64_t>{408});
    EXPECT_EQ(readFile(local("m/img/poi.png")), std::string(300, 'p'));
    EXPECT_EQ(readFile(local("m/img/tutorial.png")), "tutorial");
    EXPECT_EQ(gets(), (std::vector<std::string>{"/m/audio/poi.wav", "/m/img/poi.png", "/m/img/tutorial.png"}));

    // Again as the user: nothing to count, nothing fetched, the files stay.
    server.clearRequests();
    askedBytes.clear();
    EXPECT_EQ(poiContent(pois, true), std::make_pair(true, false));
    // The question is still asked, now with 0 bytes, as the image and the audio are on disk. The
    // tutorial is not in this call's list.
    EXPECT_EQ(askedBytes, std::vector<std::int64_t>{0});
    EXPECT_TRUE(gets().empty());

    // Without the question (not a user's download) everything is fetched again.
    media("m/img/poi.png", "newer");
    EXPECT_EQ(poiContent(pois, std::nullopt), std::make_pair(true, false));
    EXPECT_EQ(gets(), (std::vector<std::string>{"/m/audio/poi.wav", "/m/img/poi.png"}));
    // The new content replaced the old file under the same name, although the old one was
    // complete.
    EXPECT_EQ(readFile(local("m/img/poi.png")), "newer");
}

TEST_F(RouteContentDownloadsTest, DecliningOrAFailedFileIsReportedAndNothingPartialStays) {
    Routepoi poi;
    poi.id = 1;
    poi.image.url = media("m/img/poi.png", "image");
    std::vector<Routepoi> pois = {poi};
    // Declining is reported as ok and aborted together, so ok alone does not mean that the content
    // is there; a caller has to look at both.
    EXPECT_EQ(poiContent(pois, false), std::make_pair(true, true));
    EXPECT_TRUE(gets().empty());
    EXPECT_FALSE(std::filesystem::exists(local("m/img/poi.png")));

    pois[0].image.url = server.url("/m/img/missing.png");
    const auto [ok, aborted] = poiContent(pois, true);
    // Leaves open how a failure is reported and rules out one result: ok without aborted, which
    // would mean the content is complete.
    EXPECT_FALSE(ok && !aborted);
    // A leftover file, even an empty one, would count as present on the next run, because files
    // without a date go by presence.
    EXPECT_FALSE(std::filesystem::exists(local("m/img/missing.png")));
    EXPECT_FALSE(pois[0].isCached());
}

TEST_F(RouteContentDownloadsTest, WithoutARPoisTheContentStillDownloads) {
    // No package, no file: an empty batch, which succeeds without asking.
    std::vector<Routepoi> pois(2);
    EXPECT_EQ(poiContent(pois, true), std::make_pair(true, false));
    // Differs from the repeated download above, which asks with 0 bytes: there the lists had
    // entries, here they are empty from the start.
    EXPECT_TRUE(askedBytes.empty());
}

// The app's own files and the start-up images: what the facade misses is downloaded in one
// batch; once everything is present, nothing runs.
TEST_F(RouteContentDownloadsTest, StartUpImagesDownloadWhatIsMissingAndThenRunNoBatch) {
    QuonApp app;
    app.id = 12;
    app.poi_marker = media("app/marker.png", "marker");
    // The second tutorial has no image and must add neither a file nor a request.
    app.tutorials.resize(2);
    app.tutorials[0].image = media("app/tutorial.png", "tutorial");
    app.tutorials[0].updated_at = STAMP;
    Theme theme;
    RouteObject route;
    route.id = 1001;
    // The header image hangs below a theme, so it is found only by going through the themes and
    // their routes.
    route.image.url = media("app/route.png", "route");
    theme.routes.push_back(route);
    app.themes.push_back(theme);
    // The route lists its header image once its POI reply is stored.
    prefs().setString(AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_POIS_FOR_ROUTE, TOKEN, 1001,
                                                        OnlineRouteProvider::locale()),
                      R"({"routepois": []})");
    app.retailers.resize(1);
    app.retailers[0].image.url = media("app/shop.png", "shop");
    app.retailers[0].discount.image.url = media("app/deal.png", "deal");
    app.appPois.resize(2);
    app.appPois[0].image.url = media("app/parking.png", "parking");
    // Two POIs share this URL, and the request list below still has it once.
    app.appPois[1].image.url = app.appPois[0].image.url;  // shared

    std::vector<std::pair<bool, bool>> results;
    std::vector<int> percentages;
    auto record = [&](bool ok, bool aborted) { results.emplace_back(ok, aborted); };
    auto progress = [&](int p) { percentages.push_back(p); };
    // The two routines split the work between the app's own files and the images of its content.
    // Both write into the same results and percentages, so the checks afterwards cover the pair.
    ASSERT_TRUE(run(downloads->getAppImages(app, record, progress)));
    ASSERT_TRUE(run(downloads->getImages(app, record, progress)));
    // One result per routine: neither may answer twice or stay silent.
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(2, {true, false})));
    EXPECT_EQ(gets(), (std::vector<std::string>{"/app/deal.png", "/app/marker.png", "/app/parking.png",
                                                "/app/route.png", "/app/shop.png", "/app/tutorial.png"}));
    EXPECT_FALSE(percentages.empty());
    // The last value has to be 100, so a progress display does not stop short of the end.
    EXPECT_EQ(percentages.back(), 100);
    EXPECT_EQ(readFile(local("app/parking.png")), "parking");

    // Every file present: both answer at once, without a batch or a request.
    server.clearRequests();
    results.clear();
    // Started without running the engine, so the results checked next must exist by the time
    // startRoutine returns. A routine that waited even one frame would leave the list short.
    provider->startRoutine(downloads->getAppImages(app, record, {}));
    provider->startRoutine(downloads->getImages(app, record, {}));
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(2, {true, false})));
    EXPECT_TRUE(manager->activeBatches().empty());
    // A few engine steps give a request that was merely queued the chance to reach the server
    // before the count is taken.
    engine->step(3);
    EXPECT_EQ(server.requestCount(), 0u);
}

// One list mixes three kinds of item, and each has its own place: the engine's package cache, the
// disk with its hash in the preferences, and a plain file. The checks look at the storage first
// and then at the facade, which must come to the same answer.
TEST_F(RouteContentDownloadsTest, CacheablesGoToThePackageCacheTheDiskAndFiles) {
    // The sample content packages and their build manifest, as built for the tests.
    const std::filesystem::path packages = std::filesystem::path(QUON_BINARY_DIR) / "sample" / "Android";
    // The build manifest is a file named after the platform folder it lies in. The hashes are
    // taken from it so that they match the packages built for this run.
    auto manifest = BuildManifest::Parse(readFile(packages / "Android"));
    ASSERT_TRUE(manifest);
    for (const char* name : {"poi-harbour-crane", "poi-treasure-chest"}) media(std::string("pk/") + name, readFile(packages / name));
    const engine::Hash128 crane = manifest->GetAssetBundleHash("poi-harbour-crane");
    const engine::Hash128 chest = manifest->GetAssetBundleHash("poi-treasure-chest");
    ASSERT_TRUE(crane.isValid() && chest.isValid());
    // The load type decides where a package goes: UnityCache for this one and Disk for the next.
    auto cached = std::make_shared<AssetBundleWrapper>("poi-harbour-crane", crane,
                                                       engine::Uri(server.url("/pk/poi-harbour-crane")),
                                                       AssetBundleLoadType::UnityCache);
    auto onDisk = std::make_shared<AssetBundleWrapper>("poi-treasure-chest", chest,
                                                       engine::Uri(server.url("/pk/poi-treasure-chest")),
                                                       AssetBundleLoadType::Disk);
    auto file = std::make_shared<FileWrapper>(engine::Uri(media("m/img/file.png", "file")));

    std::optional<std::pair<bool, bool>> result;
    // The same file wrapper is passed twice on purpose; the request list at the end shows that it
    // was fetched once.
    ASSERT_TRUE(run(downloads->DownloadCacheables({cached, onDisk, file, file}, {},
                                                  [&](bool ok, bool aborted) { result = {ok, aborted}; })));
    EXPECT_EQ(result, std::make_pair(true, false));
    EXPECT_TRUE(engine::PackageCache::of(*engine).isVersionCached("poi-harbour-crane", crane));
    // A package of type Disk must stay out of the package cache. Its hash is kept in the
    // preferences instead, under its URL plus a fixed suffix.
    EXPECT_FALSE(engine::PackageCache::of(*engine).isVersionCached("poi-treasure-chest", chest));
    EXPECT_EQ(prefs().getString(server.url("/pk/poi-treasure-chest") +
                                RerivavOveda::NetworkingCore::DownloadManagement::Jobs::AssetBundleJob::HASH_KEY_SUFFIX),
              chest.toString());
    EXPECT_EQ(readFile(local("m/img/file.png")), "file");
    // The facade now counts all three as cached.
    EXPECT_TRUE(facade->IsAssetBundleCached(*cached));
    EXPECT_TRUE(facade->IsAssetBundleCached(*onDisk));
    EXPECT_TRUE(facade->IsFileCached(*file));
    EXPECT_EQ(gets(), (std::vector<std::string>{"/m/img/file.png", "/pk/poi-harbour-crane", "/pk/poi-treasure-chest"}));
}

// The marker exists on the server but not on disk, so there is something to download and an early
// success for want of work is ruled out.
TEST_F(RouteContentDownloadsTest, WithoutManagerOrFacadeTheOperationsFail) {
    QuonApp app;
    app.poi_marker = media("app/marker.png", "marker");
    std::vector<std::pair<bool, bool>> results;
    auto record = [&](bool ok, bool aborted) { results.emplace_back(ok, aborted); };
    // The routines still run to their end and call back when a part is absent, so a waiting caller
    // gets false, false and is not left hanging.
    RouteContentDownloads noFacade(manager, nullptr);
    ASSERT_TRUE(run(noFacade.getAppImages(app, record, {})));
    ASSERT_TRUE(run(noFacade.getImages(app, record, {})));
    RouteContentDownloads noManager(nullptr, facade);
    ASSERT_TRUE(run(noManager.getAppImages(app, record, {})));
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(3, {false, false})));
    // The failure comes before any request is sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
