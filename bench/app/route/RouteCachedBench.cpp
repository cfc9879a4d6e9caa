// isCached() of a downloaded route with 300 AR POIs, against the work that cannot be
// avoided in the same run: fetching the same stored replies from the preference store,
// parsing them with simdjson's DOM alone and checking that the same files exist.
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/RouteObject.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "platform/l10n/Localization.h"

namespace {

// The replies, the files on disk and the expected size of routepois follow from this one count, so
// it can be changed here alone.
constexpr int kPois = 300;
constexpr int kCalls = 40;
constexpr int kRounds = 5;
// Used both for the API address setting and for the start of the stored replies' keys. If the two
// differed, the route would look for its replies under other keys than the ones filled here.
constexpr const char* kBase = "http://127.0.0.1:9/v2/";
constexpr const char* kMedia = "https://media.example.org/";

std::string url(const std::string& path) { return kMedia + path; }

// Each POI names an image and an audio file of its own, and two treasure images that are the same
// for all POIs. The empty video URL names no file.
std::string poisReply() {
    std::string out = R"({"routepois": [)";
    for (int i = 0; i < kPois; ++i) {
        const std::string n = std::to_string(i);
        if (i) out += ",";
        out += R"({"id": )" + n + R"(, "routepoi": {"id": )" + n +
               R"(, "latitude": 51.5, "longitude": 5.4, "name": "POI )" + n +
               R"(", "number": )" + n + R"(, "info_text": "Een punt onderweg met wat uitleg.", "has_ar": true,)" +
               R"( "has_audio": true, "audio_url": ")" + url("audio/" + n + ".mp3") +
               R"(", "treasure_video_url": "", "updated_at": "2022-03-01T00:00:00.000Z"},)" +
               R"( "image": {"id": )" + n + R"(, "name": "poi", "url": ")" + url("images/" + n + ".png") +
               R"(", "updated_at": "2022-03-01T00:00:00.000Z"},)" +
               R"( "treasure_image": {"url": ")" + url("images/found.png") + R"("},)" +
               R"( "treasure_inactive_image": {"url": ")" + url("images/hidden.png") + R"("}})";
    }
    return out + "]}";
}

// The AR reply of POI i: two textures, a GPS trackable without an image, and one 3D model with an
// audio file and a package per platform. The Android manifest is the hash in the package's file
// name, so it must match the file that main() writes.
std::string arReply(int i) {
    const std::string n = std::to_string(i);
    return R"({"textures": [{"id": 1, "visual_asset_id": )" + n + R"(, "name": "diffuse", "url": ")" +
           url("textures/" + n + "-d.png") + R"(", "updated_at": ""}, {"id": 2, "visual_asset_id": )" + n +
           R"(, "name": "normal", "url": ")" + url("textures/" + n + "-n.png") +
           R"(", "updated_at": ""}], "trackable": [{"id": )" + n +
           R"(, "trackable_type": "gps", "img_url": "", "latitude": 51.5001, "longitude": 5.4001, "updated_at": ""}],)" +
           R"( "visual_asset": [{"id": )" + n +
           R"(, "visual_asset_type": "3d_model", "updated_at": "2022-03-01T00:00:00.000Z", "audio_url": ")" +
           url("va/" + n + ".mp3") +
           R"(", "loop_audio": true, "has_alpha": false, "scale": 1.5, "position_y": -0.5, "rotation_x": 0,)" +
           R"( "rotation_y": 90, "rotation_z": 0, "content_url": "", "unity_ios_manifest": "00000000000000000000000000000001",)" +
           R"( "unity_android_manifest": "0123456789abcdef0123456789abcdef", "unity_ios_content": ")" +
           url("packages/ios/model" + n) + R"(", "unity_android_content": ")" + url("packages/android/model" + n) +
           R"(", "textures": []}]})";
}

// Point i carries i as its id, position and POI id, which ties it to POI i of poisReply(). The
// route_id is the id main() gives the route.
std::string navsReply() {
    std::string out = R"({"navigation_points": [)";
    for (int i = 0; i < kPois; ++i) {
        const std::string n = std::to_string(i);
        if (i) out += ",";
        out += R"({"title": "Naar )" + n + R"(", "message": "", "id": )" + n +
               R"(, "latitude": 51.5, "longitude": 5.4, "radius": 10, "route_id": 7, "position": )" + n +
               R"(, "route_poi_id": )" + n + "}";
    }
    return out + "]}";
}

std::string routeLine() {
    std::string out = "var route = L.polyline([";
    for (int i = 0; i < 1000; ++i) {
        if (i) out += ",";
        // Starting at 100000 keeps six decimals without padding: i = 7 gives 51.100007 and
        // 5.200007.
        out += "[51." + std::to_string(100000 + i) + ",5." + std::to_string(200000 + i) + "]";
    }
    return out + "]).addTo(map);";
}

// The floor's local file of a URL: the persistent folder joined with the URL's path.
std::string localPath(const std::string& folder, std::string_view u) {
    auto scheme = u.find("://");
    auto slash = u.find('/', scheme + 3);
    std::string out = folder;
    out += u.substr(slash);
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    // Only a regular file counts; a folder at that path is taken as missing.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The preference keys of the stored replies. The entries of ar stand in the order of the POIs in
// the reply, since floorCheck() pairs them by position.
struct Keys {
    std::string pois, navs, line;
    std::vector<std::string> ar;
};

// What any implementation has to do: read each stored reply, parse it, and check each file
// it names (the package in the cache by its last path segment and hash).
bool floorCheck(engine::Preferences& prefs, simdjson::dom::parser& parser, simdjson::dom::parser& arParser, const Keys& keys, const std::string& files,
                const std::string& cache) {
    // One call reads 303 stored texts (POIs, navigation points, line and 300 AR replies) and looks
    // up 2,400 files, eight per POI: three images, an audio file, two textures, a package and the
    // model's audio.
    std::string text = prefs.getString(keys.pois);
    simdjson::dom::element root;
    // get() returns an error code, so a true condition means failure here, and the negated calls
    // below mean that the value was found.
    if (parser.parse(text).get(root)) return false;
    simdjson::dom::array holders;
    if (root["routepois"].get(holders)) return false;
    std::size_t i = 0;
    bool ok = true;
    for (simdjson::dom::element holder : holders) {
        for (const char* key : {"image", "treasure_image", "treasure_inactive_image"}) {
            std::string_view u;
            // The &= does not stop at a missing file, so the remaining lookups are still made. A
            // URL that is absent or empty is skipped and does not count as missing.
            if (!holder[key]["url"].get(u) && !u.empty()) ok &= exists(localPath(files, u));
        }
        std::string_view audio;
        if (!holder["routepoi"]["audio_url"].get(audio) && !audio.empty()) ok &= exists(localPath(files, audio));

        std::string ar = prefs.getString(keys.ar[i++]);
        simdjson::dom::element arRoot;
        // Needs a parser of its own: a simdjson document lives in its parser until the next parse,
        // and the loop is still walking the POIs held by the other one.
        if (arParser.parse(ar).get(arRoot)) return false;
        for (simdjson::dom::element texture : arRoot["textures"].get_array()) {
            std::string_view u;
            if (!texture["url"].get(u)) ok &= exists(localPath(files, u));
        }
        for (simdjson::dom::element asset : arRoot["visual_asset"].get_array()) {
            std::string_view package, hash, u;
            if (!asset["unity_android_content"].get(package) && !asset["unity_android_manifest"].get(hash)) {
                std::string path = cache;
                // The substring keeps its slash, so a package URL ending in "/android/model12"
                // gives the cache folder, "/model12/", the hash and ".pkg".
                path += package.substr(package.rfind('/'));
                path += "/";
                path += hash;
                path += ".pkg";
                ok &= exists(path);
            }
            if (!asset["audio_url"].get(u) && !u.empty()) ok &= exists(localPath(files, u));
        }
    }
    std::string navs = prefs.getString(keys.navs);
    // The POI document is no longer needed here, so its parser can be used again. The navigation
    // points name no files; parsing them is the whole check.
    if (parser.parse(navs).error()) return false;
    return ok && !prefs.getString(keys.line).empty();
}

template <class F>
double bestMicroseconds(F&& call) {
    // Each round gives the mean of 40 calls and the lowest of the five rounds is returned, because
    // disturbance from other processes can only add time.
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            if (!call()) {
                std::fprintf(stderr, "route-iscached-vs-floor: a check failed\n");
                // The isCached() measurement clears the log before each call, so these lines come
                // from the call that failed. The process then ends with code 1.
                for (const auto& line : engine::Log::captured()) std::fprintf(stderr, "%s\n", line.message.c_str());
                std::exit(1);
            }
        }
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kCalls);
    }
    return best;
}

}  // namespace

int main() {
    engine::Log::setEcho(false);
    const std::filesystem::path device =
        std::filesystem::temp_directory_path() / ("quon-bench-route-" + std::to_string(::getpid()));
    std::filesystem::remove_all(device);
    int status = 0;
    {
        engine::Engine running(device);
        engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, kBase);
        // The language code has to be the "nl" that the keys below are made with.
        platform::Localization::setLanguageAndCode("Nederlands", "nl");
        const std::string token = AbstractRouteProvider::accessToken();
        auto key = [&](std::string_view format, int id) {
            return kBase + AbstractRouteProvider::formatRequest(format, token, id, "nl");
        };

        RouteObject route;
        route.id = 7;
        // The line is stored under its plain URL, not under a request address like the other
        // replies.
        route.route.route_file = url("lines/7.js");
        Keys keys{key(AbstractRouteProvider::API_POIS_FOR_ROUTE, 7), key(AbstractRouteProvider::API_NAVS_FOR_ROUTE, 7),
                  route.route.route_file, {}};
        engine::Preferences& prefs = engine::Preferences::current();
        prefs.setString(keys.pois, poisReply());
        prefs.setString(keys.navs, navsReply());
        prefs.setString(keys.line, routeLine());

        const std::string files = running.application().persistentDataPath().string();
        const std::string cache = (device / "cache").string();
        // One byte is enough, as floorCheck() looks at a file's existence and not at its content.
        auto touch = [&](const std::string& path) { engine::FileSystem::writeText(path, "x"); };
        touch(localPath(files, url("images/found.png")));
        touch(localPath(files, url("images/hidden.png")));
        for (int i = 0; i < kPois; ++i) {
            const std::string n = std::to_string(i);
            // Added in POI order, so that keys.ar[i] belongs to the POI with id i.
            keys.ar.push_back(key(AbstractRouteProvider::API_AR_FOR_POI, i));
            prefs.setString(keys.ar.back(), arReply(i));
            // Five files per POI, with the package below and the two shared images above: 300 x 6
            // + 2 = 1,802 files on disk.
            for (const std::string& p : {"images/" + n + ".png", "audio/" + n + ".mp3", "textures/" + n + "-d.png",
                                         "textures/" + n + "-n.png", "va/" + n + ".mp3"}) {
                touch(localPath(files, url(p)));
            }
            touch(cache + "/model" + n + "/0123456789abcdef0123456789abcdef.pkg");
        }

        // Both parsers live across the calls, so their buffers are reused and the floor does not
        // pay for new ones each time.
        simdjson::dom::parser parser;
        simdjson::dom::parser arParser;
        const double ours = bestMicroseconds([&] {
            engine::Log::clearCaptured();  // the log keeps every line; clearing is not ours to carry
            // The size test makes sure the stored POIs were really read into the route; a bare
            // true would not show that.
            return route.isCached() && route.routepois.size() == kPois;
        });
        const double floor = bestMicroseconds([&] { return floorCheck(prefs, parser, arParser, keys, files, cache); });
        std::printf("figure route-iscached-vs-floor ratio %.3f (ours %.1f us, floor %.1f us)\n", ours / floor, ours,
                    floor);
    }
    std::filesystem::remove_all(device);
    return status;
}
