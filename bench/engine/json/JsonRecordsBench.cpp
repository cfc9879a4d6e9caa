// Reading a large routes reply into records: ours against nlohmann::json (parse, then map the
// same records by field name) and against simdjson's bare DOM parse of the same text.
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"

namespace {

// Records shaped like the route server's routes reply.
struct QuonImage {
    int id = 0;
    std::string name, url;
    int app_id = 0;
    std::string created_at, updated_at;
    int created_by = 0;
    std::string last_updated_by, tag;
    // The visitor is called with each JSON key and a reference to its member, so one list serves
    // every visitor. NlohmannFields assigns through that reference; a member left out here would
    // stay at its default after such a read.
    template <class V>
    void Fields(V& v) {
        v("id", id), v("name", name), v("url", url), v("app_id", app_id), v("created_at", created_at);
        v("updated_at", updated_at), v("created_by", created_by), v("last_updated_by", last_updated_by);
        v("tag", tag);
    }
    // Compares member by member, nested records and vectors included. main relies on it to check
    // that two readers built the same records, so a new member joins that check by itself.
    bool operator==(const QuonImage&) const = default;
};

struct Routepoi {
    int id = 0;
    double latitude = 0, longitude = 0;
    std::string name;
    int number = 0;
    std::string info_text;
    bool has_ar = false;
    QuonImage image, treasure_image, treasure_inactive_image;
    bool has_audio = false, is_treasure_final = false;
    std::string audio_url, treasure_video_url, updated_at;
    template <class V>
    void Fields(V& v) {
        v("id", id), v("latitude", latitude), v("longitude", longitude), v("name", name), v("number", number);
        v("info_text", info_text), v("has_ar", has_ar), v("image", image), v("treasure_image", treasure_image);
        v("treasure_inactive_image", treasure_inactive_image), v("has_audio", has_audio);
        v("is_treasure_final", is_treasure_final), v("audio_url", audio_url);
        v("treasure_video_url", treasure_video_url), v("updated_at", updated_at);
    }
    bool operator==(const Routepoi&) const = default;
};

struct Startingpoint {
    int id = 0;
    // These are float where Routepoi has double. main compares the readers with exact equality, so
    // both must turn the same digits into the same float, with no tolerance for rounding.
    float latitude = 0, longitude = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id), v("latitude", latitude), v("longitude", longitude);
    }
    bool operator==(const Startingpoint&) const = default;
};

struct Tutorial {
    std::string text, image, updated_at;
    template <class V>
    void Fields(V& v) {
        v("text", text), v("image", image), v("updated_at", updated_at);
    }
    bool operator==(const Tutorial&) const = default;
};

struct RouteDetails {
    int routetype = 0, startingpoint_id = 0, theme_id = 0;
    float length = 0;
    Startingpoint startingpoint;
    std::string name, info_text, route_file;
    bool is_treasure_hunt = false;
    std::string price;
    int status = 0, duration = 0;
    float west_bound = 0, east_bound = 0, north_bound = 0, south_bound = 0;
    std::string updated_at;
    int max_zoom = 0, min_zoom = 0;
    template <class V>
    void Fields(V& v) {
        v("routetype", routetype), v("startingpoint_id", startingpoint_id), v("theme_id", theme_id);
        v("length", length), v("startingpoint", startingpoint), v("name", name), v("info_text", info_text);
        v("route_file", route_file), v("is_treasure_hunt", is_treasure_hunt), v("price", price);
        v("status", status), v("duration", duration), v("west_bound", west_bound), v("east_bound", east_bound);
        v("north_bound", north_bound), v("south_bound", south_bound), v("updated_at", updated_at);
        v("max_zoom", max_zoom), v("min_zoom", min_zoom);
    }
    bool operator==(const RouteDetails&) const = default;
};

struct RouteObject {
    std::string updated_at;
    int id = 0, theme_id = 0;
    std::string name;
    int status = 0;
    std::vector<Routepoi> routepois;
    std::vector<Tutorial> tutorials;
    int startingpoint_id = 0;
    RouteDetails route;
    QuonImage image;
    std::vector<std::string> custom_compass_images;
    template <class V>
    void Fields(V& v) {
        v("updated_at", updated_at), v("id", id), v("theme_id", theme_id), v("name", name), v("status", status);
        v("routepois", routepois), v("tutorials", tutorials), v("startingpoint_id", startingpoint_id);
        v("route", route), v("image", image), v("custom_compass_images", custom_compass_images);
    }
    bool operator==(const RouteObject&) const = default;
};

struct RouteHolder {
    std::vector<RouteObject> routes;
    template <class V>
    void Fields(V& v) {
        v("routes", routes);
    }
    bool operator==(const RouteHolder&) const = default;
};

// With the ten points of each route this gives 19,500 points, each with up to three images.
constexpr int kRoutes = 1950;
constexpr int kPoisPerRoute = 10;

// The braces fill QuonImage by position, so the values must follow the order in which its members
// are declared. For id 10 the dates are 2023-04-02 (10 % 9 + 1) and 2024-01-11 (10 % 9), and the
// tag is empty; only ids divisible by 3 get "header".
QuonImage image(int id, const char* kind) {
    const std::string n = std::to_string(id);
    return {id, std::string(kind) + "_" + n + ".jpg", "https://media.example.org/app/12/" + std::string(kind) + "/" + n + ".jpg",
            12, "2023-04-0" + std::to_string(id % 9 + 1) + " 10:15:00", "2024-01-1" + std::to_string(id % 9) + " 08:00:00",
            3, "editor", id % 3 ? "" : "header"};
}

// Builds the records in memory and lets ToJson write them, so the keys in the text are those of
// the Fields lists that the readers use. Everything derives from the loop counters, so the text is
// the same each time.
std::string makeReply() {
    RouteHolder reply;
    // Runs on across routes and is not reset, so point ids are unique: route 0 has 1 to 10, and
    // the last route ends at 19500.
    int poiId = 1;
    for (int r = 0; r < kRoutes; ++r) {
        RouteObject route;
        route.id = 1000 + r;
        route.theme_id = r % 7;
        route.status = 1;
        // The dash and the accented letter make the readers handle text beyond ASCII.
        route.name = "Stadswandeling " + std::to_string(r) + " \u2013 Café & Binnenstad";
        route.updated_at = "2024-03-01T12:00:00.000000Z";
        // Integer division: routes 0, 1 and 2 share starting point 500, routes 3 to 5 share 501.
        route.startingpoint_id = 500 + r / 3;
        route.image = image(r, "route");
        // Filled by position in the order of RouteDetails; the four bounds are west, east, north,
        // south, and the last two numbers are the maximum and then the minimum zoom. The length
        // goes from 2.5 to 11.5, as % binds before +. The quotes and the line break in the info
        // text must be escaped in JSON, so the readers have to unescape them.
        route.route = {r % 3, route.startingpoint_id, route.theme_id, 2.5f + r % 10, {route.startingpoint_id, 51.92f, 4.47f},
                       route.name, "Een \"mooie\" route langs de haven,\nmet uitzicht op de brug. Ongeveer 2 uur.",
                       "https://media.example.org/app/12/routes/" + std::to_string(r) + ".js", r % 5 == 0,
                       r % 4 ? "0" : "2.50", 1, 90 + r % 60, 4.40f, 4.52f, 51.95f, 51.88f, route.updated_at, 18, 12};
        route.tutorials = {{"Loop naar het startpunt", "https://media.example.org/t/1.png", "2024-01-01"}};
        route.custom_compass_images = {"", "https://media.example.org/c/arrow.png", "", ""};
        // The same condition as is_treasure_hunt above, so the two agree: every fifth route, 390
        // of 1,950.
        const bool treasure = r % 5 == 0;
        for (int p = 0; p < kPoisPerRoute; ++p, ++poiId) {
            Routepoi poi;
            poi.id = poiId;
            // The small steps give each point its own coordinates with several decimals: point
            // 19500 lies at about 52.095, 4.79.
            poi.latitude = 51.9 + poiId * 1e-5;
            poi.longitude = 4.4 + poiId * 2e-5;
            poi.name = "Punt " + std::to_string(p + 1) + ": de Oude Kerk";
            poi.number = p + 1;
            poi.info_text = "<p>Gebouwd in 1492, verbouwd na de brand van 1663. Let op de \u201cgevelsteen\u201d.</p>";
            poi.has_ar = p % 2 == 0;
            poi.image = image(poiId, "poi");
            // Points of the other routes keep default images, with id 0 and empty strings.
            if (treasure) {
                poi.treasure_image = image(poiId, "found");
                poi.treasure_inactive_image = image(poiId, "hidden");
            }
            poi.has_audio = p % 3 == 0;
            // True for one point per treasure route, the last one (p is 9).
            poi.is_treasure_final = treasure && p == kPoisPerRoute - 1;
            poi.audio_url = poi.has_audio ? "https://media.example.org/app/12/audio/" + std::to_string(poiId) + ".mp3" : "";
            poi.updated_at = "2024-02-20T09:30:00.000000Z";
            route.routepois.push_back(std::move(poi));
        }
        reply.routes.push_back(std::move(route));
    }
    return engine::JsonUtility::ToJson(reply);
}

// The usual way with nlohmann::json: parse into its document, then look every field up by
// name, under the same rules as ours (wrong types and missing keys leave the default).
template <class M>
void readNlohmann(const nlohmann::json& value, M& out);

// Visitor for Fields that works together with readNlohmann: this looks a key up and hands the
// value on, and readNlohmann makes a new visitor for each nested record. It only refers to the
// object, so the parsed document must outlive it.
struct NlohmannFields {
    const nlohmann::json& object;
    template <class M>
    void operator()(std::string_view name, M& member) {
        // find is used because operator[] on a const nlohmann object must not be given a missing
        // key. A key that isn't there leaves the member as it was.
        if (auto it = object.find(name); it != object.end()) {
            readNlohmann(*it, member);
        }
    }
};

// The member's type picks the branch at compile time. What is neither a scalar, a string nor a
// record is taken as a vector, whose items come back through this function.
template <class M>
void readNlohmann(const nlohmann::json& value, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
        if (value.is_boolean()) out = value.get<bool>();
    } else if constexpr (std::is_same_v<M, int>) {
        // True for signed and unsigned integers but not for floats, so 3.0 does not fill an int.
        if (value.is_number_integer()) {
            const auto i = value.get<std::int64_t>();
            // Unsigned values are checked before any sign conversion. 18446744073709551615 would
            // be -1 as a signed 64-bit number and pass the signed range test, but as unsigned it
            // exceeds INT32_MAX and the default stays.
            if (value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX : i >= INT32_MIN && i <= INT32_MAX)
                out = static_cast<int>(i);
        }
    } else if constexpr (std::is_floating_point_v<M>) {
        // Integers count as numbers too, so a coordinate written as 52 still fills a double.
        if (value.is_number()) out = value.get<M>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        // The reference avoids a temporary string; the assignment makes the only copy.
        if (value.is_string()) out = value.get_ref<const std::string&>();
    } else if constexpr (engine::JsonRecord<M>) {
        if (value.is_object()) {
            NlohmannFields fields{value};
            out.Fields(fields);
        }
    } else {
        if (value.is_array()) {
            out.clear();
            out.reserve(value.size());
            // Each item gets a default element first, so one of the wrong type keeps its place
            // with default values and the vector is as long as the array.
            for (const auto& item : value) readNlohmann(item, out.emplace_back());
        }
    }
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, since it sorts. Needs at least one value; of seven it returns the fourth smallest,
// at index 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const std::string text = makeReply();
    engine::Log::setEcho(false);

    // Kept outside the loop so that later runs reuse its buffers. An element it returns is valid
    // only until its next parse.
    simdjson::dom::parser bare;
    std::vector<double> ours, peer, dom;
    std::size_t checksum = 0;
    constexpr int kRuns = 7;
    for (int run = 0; run <= kRuns; ++run) {  // run 0 warms caches and parser buffers
        auto start = Clock::now();
        std::optional<RouteHolder> a = engine::JsonUtility::FromJson<RouteHolder>(text);
        const double tOurs = msSince(start);

        start = Clock::now();
        RouteHolder b;
        // The parsed document is a temporary that dies at the end of this statement, so freeing it
        // counts in nlohmann's time. The records of both readers outlive their timers and are
        // freed untimed.
        readNlohmann(nlohmann::json::parse(text), b);
        const double tPeer = msSince(start);

        start = Clock::now();
        simdjson::dom::element root;
        // Stops at the DOM: no field is looked up and no record filled.
        const auto error = bare.parse(text.data(), text.size()).get(root);
        const double tDom = msSince(start);

        // The test for an empty optional must come first, as later parts dereference it. The route
        // count catches the case where both readers agree on too few routes.
        if (!a || error || !(*a == b) || a->routes.size() != static_cast<std::size_t>(kRoutes)) {
            std::fprintf(stderr, "bench_json: the readers disagree on the routes reply\n");
            return 1;
        }
        // Uses the result of every run, the warm-up included: eight times the last point id,
        // 19500, makes 156000.
        checksum += a->routes.back().routepois.back().id;
        if (run > 0) {
            ours.push_back(tOurs), peer.push_back(tPeer), dom.push_back(tDom);
        }
    }
    const double o = median(ours), n = median(peer), d = median(dom);
    std::fprintf(stderr, "bench_json: routes reply of %.1f MB, %d routes, checksum %zu\n", text.size() / 1e6, kRoutes,
                 checksum);
    // Below 1 means ours is faster: 5 ms against 20 ms prints 0.250.
    std::printf("figure json-records-vs-nlohmann ratio %.3f (ours %.2f ms, nlohmann %.2f ms)\n", o / n, o, n);
    std::printf("figure json-records-vs-bare-simdjson ratio %.3f (ours %.2f ms, simdjson %.2f ms)\n", o / d, o, d);
    return 0;
}
