/*
 * Produces the JSON document that a reply catalogue is built from, either read from a file or
 * composed in memory. Both ways end in the private constructor, which takes over the finished
 * document and from then on hands it out as a const reference. Reading checks just the outline and
 * reports failure through an empty optional and an error text. Generating derives its ids and
 * coordinates from loop counters, so equal arguments give equal documents.
 */
#include "tools/sample-server/lib/SampleContent.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace sampleserver {

using nlohmann::json;

// The error text is written on failure alone and may be null; on success the caller's string keeps
// whatever it held.
std::optional<SampleContent> SampleContent::fromFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    // The last argument turns parse exceptions off: bad syntax gives a discarded value instead,
    // which the next check reports as an error.
    json document = json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("app")) {
        if (error) *error = file.string() + " is not a content file (a JSON object with an \"app\")";
        return std::nullopt;
    }
    return SampleContent(std::move(document));
}

// Ids nest by decimal places: theme t is 100 + t, its route r is that times 1000 plus r, and POI p
// is the route id times 10 plus p. Theme index 1, route 2, POI 1 gives 101, 101002 and 1010021.
// Route ids of neighbouring themes stay apart while a theme has at most 1000 routes.
SampleContent SampleContent::generated(int themes, int routesPerTheme) {
    const std::string stamp = "2026-11-02T10:00:00.000Z";
    auto image = [&](int id, const std::string& file) {
        return json{{"id", id}, {"name", file}, {"url", "{bucket}media/images/" + file + ".png"}, {"updated_at", stamp}};
    };
    // The JSON library reads a brace list of string-and-value pairs as an object, so the lists
    // here are wrapped in json::array to stay arrays.
    json document = {
        {"about", "A generated large app for benchmarks."},
        {"storage", {{"bucketname", "havenstad-citywalks"}, {"folder", "builds/3/"}}},
        {"app",
         {{"id", 12}, {"bundle_id", "com.havenstad.citywalks"}, {"default_user", 0}, {"north_bound", 54.0},
          {"east_bound", 6.0}, {"west_bound", 4.0}, {"south_bound", 52.0}, {"max_zoom", 18}, {"min_zoom", 8},
          {"poi_marker", "{bucket}media/images/marker.png"}, {"info_text", "Generated app"}}},
        {"optional_features", json::array({{{"id", 1}, {"name", "Meertalig"}, {"slug", "multi_language"}}})},
        {"app_languages",
         json::array({{{"id", 1}, {"name", "Nederlands"}, {"translated_name", "Nederlands"}, {"locale", "nl"},
                       {"json_url", "{bucket}translations/nl.json"}},
                      {{"id", 2}, {"name", "English"}, {"translated_name", "English"}, {"locale", "en"},
                       {"json_url", "{bucket}translations/en.json"}}})},
        {"tutorials", json::array()},
        {"startingpoints", json::array()},
        {"themes", json::array()},
        {"app_pois", json::array()},
        {"retailers", json::array()},
        {"events", json::array()},
        {"coupons", json::array()},
        {"accounts", json::array()},
    };
    int startingpoint = 0;
    for (int t = 0; t < themes; ++t) {
        const int themeId = 100 + t;
        // Themes are strips 0.03 degrees high placed 0.04 apart, so they do not overlap: the first
        // spans 52.00 to 52.03 and the second starts at 52.04.
        const double south = 52.0 + 0.04 * t;
        json theme = {{"id", themeId},
                      {"theme",
                       {{"name", fmt::format("Thema {}", t + 1)}, {"color", "#1F6FB2"}, {"north_bound", south + 0.03},
                        {"south_bound", south}, {"east_bound", 5.03}, {"west_bound", 5.0}, {"max_zoom", 18},
                        {"min_zoom", 12}}},
                      {"routes", json::array()}};
        for (int r = 0; r < routesPerTheme; ++r) {
            const int routeId = themeId * 1000 + r;
            // At r = 3, 7 and so on no starting point is added and the counter stays, so the route
            // below reuses the previous id. Five routes in the first theme get 1, 2, 3, 3, 4. The
            // counter runs on across themes, and r = 0 adds a point, so a theme does not borrow
            // from the one before it.
            if (r % 4 != 3) {
                ++startingpoint;
                document["startingpoints"].push_back(
                    {{"id", startingpoint},
                     {"startingpoint", {{"latitude", south + 0.0005 * r}, {"longitude", 5.0 + 0.0005 * r}}}});
            }
            json pois = json::array();
            for (int p = 0; p < 2; ++p) {
                pois.push_back({{"id", routeId * 10 + p},
                                {"routepoi",
                                 {{"latitude", south + 0.0005 * r + 0.0002 * p}, {"longitude", 5.0 + 0.0005 * r},
                                  {"number", p + 1}, {"name", fmt::format("POI {}", p + 1)}, {"info_text", ""},
                                  {"has_ar", false}, {"has_audio", false}, {"updated_at", stamp}}},
                                {"image", image(routeId * 10 + p, "poi-crane")}});
            }
            theme["routes"].push_back(
                {{"id", routeId},
                 {"image", image(routeId, "route-1001")},
                 {"tutorials", json::array()},
                 {"custom_compass_images", json::array()},
                 {"route",
                  {{"routetype", r % 3}, {"startingpoint_id", startingpoint}, {"length", 1.0 + r}, {"duration", 30},
                   {"price", "0"}, {"name", fmt::format("Route {}.{}", t + 1, r + 1)},
                   {"info_text", "<p>Generated route.</p>"}, {"route_file", ""}, {"is_treasure_hunt", false},
                   {"status", 1}, {"north_bound", 0}, {"south_bound", 0}, {"east_bound", 0}, {"west_bound", 0},
                   {"max_zoom", 0}, {"min_zoom", 0}, {"updated_at", stamp}}},
                 {"pois", std::move(pois)},
                 {"navigation_points", json::array()}});
        }
        document["themes"].push_back(std::move(theme));
    }
    return SampleContent(std::move(document));
}

}  // namespace sampleserver
