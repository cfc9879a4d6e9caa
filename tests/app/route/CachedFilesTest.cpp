/*
 * Checks how the route records tell whether their files are on the device, how they delete them
 * and which files they list for download. A URL maps to a path under the persistent data folder,
 * and the tests put a file there instead of fetching it; packages go into a cache folder by name
 * and hash. The usual pattern is to ask isCached, add one missing part and ask again, so that a
 * change in the answer can be tied to that part. The records take no engine argument; the fixture
 * keeps one alive for the whole test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/route/records/ARHolder.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/ApppoisRoot.h"
#include "app/route/records/RetailerHolder.h"
#include "app/route/records/Routepoi.h"
#include "app/route/records/RoutepoisRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/packages/PackageCache.h"
#include "networkingtoolkit/FileWrapper.h"
#include "tests/app/route/RecordFixtures.h"
#include "tests/support/TempDir.h"

using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;
using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

namespace {

// The hash of the statue asset's Android package in the AR fixture: a package cached under another
// hash would not make that asset count as cached.
constexpr const char* kAndroidHash = "0123456789abcdef0123456789abcdef";

// A device with an engine running on it; files are "downloaded" by writing them where the
// local-file rule puts them.
class CachedFiles : public ::testing::Test {
protected:
    // The captured log is shared by the whole process, so lines left by an earlier test could
    // satisfy the contains checks below.
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
    }

    std::filesystem::path files() { return engine_.application().persistentDataPath(); }
    std::filesystem::path download(const std::string& url) {
        auto path = files() / engine::Uri(url).absolutePath().substr(1);
        device_.write(std::filesystem::relative(path, device_.path()), "data");
        return path;
    }
    // Follows the package cache's layout, a folder for each name and a file for each hash, so
    // several versions of one package can sit side by side.
    void cachePackage(const std::string& name, const std::string& hash) const {
        device_.write(std::filesystem::path("cache") / name / (hash + ".pkg"), "package");
    }
    // The hash must be 32 hexadecimal digits, since the parsed result is dereferenced directly.
    bool packageCached(const std::string& name, const std::string& hash) {
        return engine::PackageCache::of(engine_).isVersionCached(name, *engine::Hash128::parse(hash));
    }

    // Builds the poi from two fixture files. The images stand beside the poi in the parsed holder,
    // so they are copied into it before the poi itself is copied out; the other way round the
    // returned value would lack them. The AR part, with the statue asset, is then filled in from
    // its own record. The result is a value, so each test can change it freely.
    static Routepoi arPoi() {
        auto root = engine::JsonUtility::FromJson<RoutepoisRoot>(fixture("routepois.json"));
        auto ar = engine::JsonUtility::FromJson<ARHolder>(fixture("ar.json"));
        root->routepois[0].copyImagesToPoi();
        Routepoi poi = root->routepois[0].routepoi;
        poi.fromARHolder(*ar);
        return poi;
    }

    // The engine lives on this folder, so the folder is created first and removed last.
    testsupport::TempDir device_;
    engine::Engine engine_{device_.path()};
};

TEST_F(CachedFiles, ImagesTexturesAndTutorials) {
    QuonImage image;
    EXPECT_TRUE(image.isCached());  // no URL, nothing needed
    image.url = "https://media.example.org/images/a.png";
    EXPECT_FALSE(image.isCached());
    auto file = download(image.url);
    EXPECT_EQ(image.getFileLocation(), file);
    EXPECT_TRUE(image.isCached());
    image.Delete();
    EXPECT_FALSE(std::filesystem::exists(file));
    image.Delete();  // absent files are ignored

    QuonTexture texture;
    EXPECT_TRUE(texture.isCached());  // no URL: the download skips it, nothing needed
    texture.url = "https://media.example.org/textures/t.png";
    EXPECT_FALSE(texture.isCached());
    download(texture.url);
    EXPECT_TRUE(texture.isCached());

    // A tutorial holds its image as a plain URL string but follows the same rule as the image and
    // texture records: empty means nothing is needed. A missing file is also reported as a warning
    // that names the URL.
    Tutorial tutorial;
    EXPECT_TRUE(tutorial.isCached());
    tutorial.image = "https://media.example.org/tutorials/1.png";
    EXPECT_FALSE(tutorial.isCached());
    EXPECT_TRUE(engine::Log::contains("https://media.example.org/tutorials/1.png doesn't exist", engine::LogLevel::Warning));
    download(tutorial.image);
    EXPECT_TRUE(tutorial.isCached());
    tutorial.Delete();
    EXPECT_FALSE(tutorial.isCached());
}

TEST_F(CachedFiles, UrlsThatCouldLeaveTheFolderCountAsMissingAndDeleteNothing) {
    // A real file for these URLs to hit: that it survives the loop shows that Delete did nothing
    // with them.
    device_.write("secret.txt", "keep");
    // Four spellings: a plain parent segment, one with encoded dots, one with an encoded backslash
    // as separator, and a path without scheme or host. Looking for "../" in the raw text would
    // miss the middle two. Unlike an empty URL, which needs nothing and counts as cached, these
    // count as missing and give an empty location.
    for (const char* url : {"https://media.example.org/../secret.txt", "https://media.example.org/%2e%2e/secret.txt",
                            "https://media.example.org/..%5csecret.txt", "/relative/secret.txt"}) {
        QuonImage image;
        image.url = url;
        EXPECT_FALSE(image.isCached()) << url;
        EXPECT_TRUE(image.getFileLocation().empty()) << url;
        image.Delete();
    }
    EXPECT_TRUE(std::filesystem::exists(device_ / "secret.txt"));
}

TEST_F(CachedFiles, ModelAssetNeedsItsPackageTexturesAndFiles) {
    // The parts are added one at a time, package first, then textures, content and audio, and the
    // answer must stay false until the last is there. That shows each of them to be required.
    VisualAsset asset = arPoi().visualAsset;
    asset.content_url = "https://media.example.org/content/statue.mp4";
    asset.audio_url = "https://media.example.org/audio/statue.mp3";

    EXPECT_FALSE(asset.isCached());
    EXPECT_TRUE(engine::Log::contains("statue is not cached", engine::LogLevel::Info));

    cachePackage("statue", kAndroidHash);
    // Drops the earlier "is not cached" line, so the message checked next can only come from this
    // call.
    engine::Log::clearCaptured();
    EXPECT_FALSE(asset.isCached());  // textures still missing
    EXPECT_TRUE(engine::Log::contains(std::string("statue with manifest ") + kAndroidHash + " is cached",
                                      engine::LogLevel::Info));
    for (const auto& t : asset.textures) download(t.url);
    asset.textures.emplace_back();  // an entry without a URL, which the download skips
    EXPECT_FALSE(asset.isCached());
    download(asset.content_url);
    EXPECT_FALSE(asset.isCached());
    download(asset.audio_url);
    EXPECT_TRUE(asset.isCached());

    // Deleting clears every cached version of the package and removes the files.
    cachePackage("statue", "ffffffffffffffffffffffffffffffff");
    asset.Delete();
    EXPECT_FALSE(packageCached("statue", kAndroidHash));
    EXPECT_FALSE(packageCached("statue", "ffffffffffffffffffffffffffffffff"));
    // The entry without a URL still counts as cached after the delete, so it is let through by its
    // empty URL.
    for (auto& t : asset.textures) EXPECT_TRUE(t.url.empty() || !t.isCached());
    EXPECT_FALSE(std::filesystem::exists(files() / "content/statue.mp4"));
    EXPECT_FALSE(std::filesystem::exists(files() / "audio/statue.mp3"));
    EXPECT_FALSE(asset.isCached());
}

TEST_F(CachedFiles, PlatformPicksThePackageAndOnlyAndroidAndEditorLog) {
    VisualAsset asset = arPoi().visualAsset;
    // Without textures the package alone decides the answers in this test.
    asset.textures.clear();
    cachePackage("statue", kAndroidHash);
    EXPECT_TRUE(asset.isCached());

    // The editor accepts the Android package: nothing is added here and the answer stays true.
    engine_.application().setPlatform(engine::RuntimePlatform::Editor);
    EXPECT_TRUE(asset.isCached());

    // This platform reads the iOS fields instead, so the cached Android package no longer helps.
    // The answer turns true once a package is cached under the iOS hash, the one ending in 1.
    engine_.application().setPlatform(engine::RuntimePlatform::Other);
    engine::Log::clearCaptured();
    EXPECT_FALSE(asset.isCached());  // the iOS package is not there
    EXPECT_FALSE(engine::Log::contains("is not cached"));
    cachePackage("statue", "00000000000000000000000000000001");
    EXPECT_TRUE(asset.isCached());

    // Not a model, or no package URL: the package is not looked at.
    asset.unity_ios_content.clear();
    EXPECT_TRUE(asset.isCached());
    asset.visual_asset_type = "video";
    asset.unity_ios_content = "https://media.example.org/packages/ios/missing";
    EXPECT_TRUE(asset.isCached());
    // A hash that is not 32 hexadecimal digits never counts as cached.
    asset.visual_asset_type = "3d_model";
    // The type is a model again and a statue package is cached, so the unusable hash alone makes
    // the answer false.
    asset.unity_ios_content = "https://media.example.org/packages/ios/statue";
    asset.unity_ios_manifest = "not a hash";
    EXPECT_FALSE(asset.isCached());
}

TEST_F(CachedFiles, RoutePoiChecksAndDeletesEachOfItsFiles) {
    Routepoi poi = arPoi();
    // With the textures gone, the five URLs below and the statue package are the complete set the
    // poi needs.
    poi.visualAsset.textures.clear();
    poi.treasure_video_url = "https://media.example.org/video/final.mp4";
    cachePackage("statue", kAndroidHash);
    const std::string urls[] = {poi.image.url, poi.audio_url, poi.treasure_video_url, poi.treasure_image.url,
                                poi.treasure_inactive_image.url};
    // Each file in turn is the one missing.
    for (const auto& missing : urls) {
        // Four of the five files go in, the answer must be no, and the fifth turns it to yes.
        // Delete then removes them all, so every round starts from an empty folder.
        for (const auto& url : urls) {
            if (url != missing) download(url);
        }
        EXPECT_FALSE(poi.isCached()) << missing;
        download(missing);
        EXPECT_TRUE(poi.isCached());
        poi.Delete();
        for (const auto& url : urls) EXPECT_FALSE(std::filesystem::exists(files() / engine::Uri(url).absolutePath().substr(1)));
        EXPECT_FALSE(packageCached("statue", kAndroidHash));
        // Delete dropped the package too. It is put back so that in the next round the one missing
        // file alone decides.
        cachePackage("statue", kAndroidHash);
    }

    // Without AR or audio those parts are not needed.
    for (const auto& url : urls) download(url);
    // Each part is removed first and its flag cleared after the answer has turned false, so it is
    // the flag that brings back true: has_ar waives the package, has_audio the audio file.
    engine::PackageCache::of(engine_).clearAllCachedVersions("statue");
    EXPECT_FALSE(poi.isCached());
    poi.has_ar = false;
    EXPECT_TRUE(poi.isCached());
    std::filesystem::remove(files() / "audio/101.mp3");
    EXPECT_FALSE(poi.isCached());
    poi.has_audio = false;
    EXPECT_TRUE(poi.isCached());
    EXPECT_EQ(poi.getVideoLocation(), files() / "video/final.mp4");
}

TEST_F(CachedFiles, FoundStateAndUnsupportedJobList) {
    Routepoi poi;
    // Counts the raises of the found event: setting false on a poi that was never found is silent,
    // setting true raises it once. The job list is not supported and answers with an empty list
    // and a logged error instead of throwing.
    int raised = 0;
    poi.found.addListener([&] { ++raised; });
    poi.SetFound(false);
    EXPECT_EQ(raised, 0);
    poi.SetFound(true);
    EXPECT_TRUE(poi.wasFound);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(poi.toJobList().empty());
    EXPECT_TRUE(engine::Log::contains("not implemented", engine::LogLevel::Error));
}

// Keeps the order of the list, so the comparisons below also fix the order in which a record names
// its files.
std::vector<std::string> remoteUrls(const std::vector<std::shared_ptr<ICacheable>>& cacheables) {
    std::vector<std::string> out;
    for (const auto& c : cacheables) out.push_back(c->GetRemoteUri().toString());
    return out;
}

// The date is read through FileWrapper, so every cacheable passed in has to be one; the cast gives
// null for another type.
FileWrapper::DateTime lastUpdated(const std::shared_ptr<ICacheable>& c) {
    return std::dynamic_pointer_cast<FileWrapper>(c)->GetLastUpdated();
}

TEST_F(CachedFiles, AppNeedsItsMarkerAndTutorialImages) {
    auto holder = engine::JsonUtility::FromJson<AppHolder>(fixture("app_holder.json"));
    QuonApp app = holder->app;
    // The tutorials arrive beside the app in the response and have to be moved into it, or the app
    // would list and check its marker alone.
    app.tutorials = holder->tutorials;

    auto cacheables = app.GetCacheables();
    EXPECT_EQ(remoteUrls(cacheables), (std::vector<std::string>{"https://media.example.org/apps/7/marker.png",
                                                                 "https://media.example.org/tutorials/1.png"}));
    using namespace std::chrono;
    // A default DateTime, the epoch, stands for undated. The marker has no date, while the
    // tutorial's image takes the tutorial's updated_at, here 1 June 2021 at 08:00 UTC.
    EXPECT_EQ(lastUpdated(cacheables[0]), FileWrapper::DateTime{});
    EXPECT_EQ(lastUpdated(cacheables[1]), sys_days{year{2021} / 6 / 1} + hours{8});

    EXPECT_FALSE(app.isCached());
    download(app.poi_marker);
    EXPECT_FALSE(app.isCached());
    download(app.tutorials[0].image);
    EXPECT_TRUE(app.isCached());

    QuonApp bare;
    EXPECT_TRUE(bare.isCached());
    EXPECT_TRUE(bare.GetCacheables().empty());

    // An updated_at that does not parse leaves the file undated instead of failing.
    app.tutorials[0].updated_at = "gisteren";
    EXPECT_EQ(lastUpdated(app.GetCacheables()[1]), FileWrapper::DateTime{});
}

TEST_F(CachedFiles, RetailerAndAppPoiFiles) {
    QuonApp app;
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(fixture("retailers.json"), app));
    auto cacheables = app.retailers[0].GetCacheables();
    EXPECT_EQ(remoteUrls(cacheables), (std::vector<std::string>{"https://media.example.org/retailers/bakker.png",
                                                                 "https://media.example.org/discounts/8.png"}));
    using namespace std::chrono;
    // The retailer's own image is dated, the discount's is not, and the second retailer has no
    // files to list at all.
    EXPECT_EQ(lastUpdated(cacheables[0]), sys_days{year{2022} / 4 / 1} + hours{12});
    EXPECT_EQ(lastUpdated(cacheables[1]), FileWrapper::DateTime{});
    EXPECT_TRUE(app.retailers[1].GetCacheables().empty());
    EXPECT_EQ(app.retailers[0].GetTitle(), "Bakker");
    EXPECT_EQ(app.retailers[0].GetInfoText(), "Vers brood");
    EXPECT_TRUE(app.retailers[1].GetLatitudeLongitude() == (platform::GeoCoordinate{51.6, 5.5}));

    auto pois = engine::JsonUtility::FromJson<ApppoisRoot>(fixture("apppois.json"));
    // The image stands beside the poi in the holder, so it is copied in before the poi is asked
    // for its files. The loop takes references, since the copy must land in the parsed list.
    for (auto& holder : pois->pois) holder.copyImageToPoi();
    AppPoi& withImage = pois->pois[0].poi;
    EXPECT_EQ(remoteUrls(withImage.GetCacheables()), (std::vector<std::string>{"https://media.example.org/apppois/31.png"}));
    EXPECT_TRUE(pois->pois[1].poi.GetCacheables().empty());
    EXPECT_EQ(withImage.GetHeaderImage().url, "https://media.example.org/apppois/31.png");
    EXPECT_TRUE(engine::Log::contains("uitzicht", engine::LogLevel::Info));
}

}  // namespace
