/*
 * Judges app and route records that are already loaded and writes what it finds into the caller's
 * report, keeping nothing between calls. Features, languages, colours, prices and places are
 * checked straight from the record, one call at a time. Missing texts take two steps: collectTexts
 * fills one map per language, keyed by record path and field, and checkTexts then compares the
 * maps of all languages. The path given for a record must therefore be the same in every language,
 * or its texts count as missing on both sides.
 */
#include "app/check/ContentRules.h"

#include <cctype>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "app/check/CheckReport.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"
#include "engine/culture/Culture.h"
#include "engine/ui/ColorUtility.h"

namespace {

struct Bounds {
    double south = 0, north = 0, west = 0, east = 0;
    // Bounds of 0 (or not a number) mean none: nothing can lie outside them.
    bool present() const {
        // Zero counts as unset for a single side, but one set side makes the bounds present. A box
        // from 51 to 52 north and 0 to 1 east still counts, although its west side is 0.
        auto set = [](double v) { return std::isfinite(v) && v != 0.0; };
        return set(south) || set(north) || set(west) || set(east);
    }
    // The edges belong to the area, so a place exactly on a bound gives no warning.
    bool contains(double lat, double lng) const { return lat >= south && lat <= north && lng >= west && lng <= east; }
};

// A coordinate pair against the bounds: not finite is an error, outside a warning.
void checkPlace(double lat, double lng, const Bounds& bounds, std::string_view boundsName, const RecordPath& path,
                CheckReport& report) {
    // This test has to come first. Comparisons with NaN are false, so a NaN coordinate would
    // otherwise pass as a mere warning about lying outside, or go unnoticed when there are no
    // bounds.
    if (!std::isfinite(lat) || !std::isfinite(lng)) {
        report.error(CheckFinding::GEOGRAPHY, path, "", "its coordinates are not finite numbers");
    } else if (bounds.present() && !bounds.contains(lat, lng)) {
        report.warning(CheckFinding::GEOGRAPHY, path, "",
                       fmt::format("{:.5f}, {:.5f} lies outside the {} bounds ({:.5f}..{:.5f}, {:.5f}..{:.5f})", lat, lng,
                                   boundsName, bounds.south, bounds.north, bounds.west, bounds.east));
    }
}

// The separator is left out while the result is still empty: "name" and "info" give "name, info",
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

void ContentRules::checkFeatures(const QuonApp& app, const RecordPath& path, CheckReport& report) {
    static const std::set<std::string_view> known = {
        OptionalFeature::EVENTS,        OptionalFeature::RETAILERS,      OptionalFeature::MULTI_LANGUAGE,
        OptionalFeature::DISABLED_ACCOUNTS, OptionalFeature::TREASURE_HUNT, OptionalFeature::CUSTOM_COMPASS,
        OptionalFeature::PRINT_MEDIA,   OptionalFeature::ARRANGEMENTS};
    for (const OptionalFeature& feature : app.optional_features) {
        // The slug is compared exactly, so a different spelling or letter case counts as unknown.
        if (known.count(feature.slug)) continue;
        report.warning(CheckFinding::FEATURE, path.child("optional feature", feature.slug.empty() ? "(no slug)" : feature.slug),
                       "", fmt::format("the app knows no feature \"{}\", so it switches nothing on", feature.slug));
    }
}

void ContentRules::checkLanguages(const QuonApp& app, const RecordPath& path, CheckReport& report) {
    // Without the multi-language feature a missing translation file is accepted, but a missing
    // code is an error either way.
    const bool multi = app.HasFeature(OptionalFeature::MULTI_LANGUAGE);
    for (const AppLanguage& language : app.app_languages) {
        // A language without a code is placed in the report by its name, since the code would
        // leave the path blank.
        const RecordPath at = path.child("language", language.locale.empty() ? language.name : language.locale);
        if (language.locale.empty()) {
            report.error(CheckFinding::TRANSLATION, at, "", "the language has no code, so no reply can be asked in it");
        } else if (multi && language.json_url.empty()) {
            report.error(CheckFinding::TRANSLATION, at, "", "the language has no translation file");
        }
    }
}

void ContentRules::checkColour(const ThemeDetails& theme, const RecordPath& path, CheckReport& report) {
    engine::Color parsed;
    // An empty colour is accepted without a finding. The parsed value is dropped, as the question
    // is just whether the engine can read the text.
    if (theme.color.empty() || engine::ColorUtility::tryParseHtmlString(theme.color, parsed)) return;
    report.error(CheckFinding::BRANDING, path / "colour", "",
                 fmt::format("\"{}\" is no HTML colour, so the theme shows in the default colour", theme.color));
}

// A character scan decides whether the price is plain. The number parser is consulted afterwards,
// and merely to word the finding, so a price that parses can still be an error.
void ContentRules::checkPrice(const RouteObject& route, const RecordPath& path, CheckReport& report) {
    const std::string& price = route.route.price;
    // An empty price starts out as not plain, which also keeps front() and back() below from being
    // called on an empty string.
    bool plain = !price.empty();
    bool point = false;
    for (char c : price) {
        // The first point is allowed and a second one falls through to the digit test and fails:
        // "12.50" stays plain, "1.2.50" does not.
        if (c == '.' && !point) {
            // The cast is needed because std::isdigit is undefined for negative values, which the
            // bytes of a non-ASCII currency sign can be where char is signed.
            point = true;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            plain = false;
        }
    }
    // The scan alone would let ".5", "5." and "." through, so both ends must be digits as well.
    if (plain && std::isdigit(static_cast<unsigned char>(price.front())) &&
        std::isdigit(static_cast<unsigned char>(price.back()))) {
        return;
    }
    const auto read = engine::Culture::invariant().parseNumber(price);
    // An infinite result is worded like an unreadable price, because there is no usable amount to
    // show.
    report.error(CheckFinding::PRICE, path, "",
                 read && std::isfinite(*read)
                     ? fmt::format("the price \"{}\" is not a plain decimal with a point: the app reads it as {}", price,
                                   engine::Culture::invariant().formatNumber(*read))
                     : fmt::format("the price \"{}\" does not read as a number, so the route always asks to be bought",
                                   price));
}

void ContentRules::checkRouteGeography(const RouteObject& route, bool ownStartingpoint, const RecordPath& path,
                                       CheckReport& report) {
    const RouteDetails& details = route.route;
    const Bounds bounds{details.south_bound, details.north_bound, details.west_bound, details.east_bound};
    // When the flag is false the starting point is skipped, and nothing is said about its
    // coordinates.
    if (ownStartingpoint) {
        checkPlace(details.startingpoint.latitude, details.startingpoint.longitude, bounds, "route's",
                   path.child("starting point", details.startingpoint_id), report);
    }
    // The ids of all POIs must be gathered before the navigation points are looked at, since those
    // may name any of them.
    std::set<int> poiIds;
    bool final = false;
    for (const Routepoi& poi : route.routepois) {
        poiIds.insert(poi.id);
        final = final || poi.is_treasure_final;
        checkPlace(poi.latitude, poi.longitude, bounds, "route's", path.child("POI", poi.id), report);
    }
    for (const Navpoint& point : route.navigation_points) {
        const RecordPath at = path.child("navigation point", point.id);
        checkPlace(point.latitude, point.longitude, bounds, "route's", at, report);
        // Id 0 means the navigation point names no POI. With POIs 4 and 7, a point naming 9 is an
        // error while one naming 0 passes.
        if (point.route_poi_id != 0 && !poiIds.count(point.route_poi_id)) {
            report.error(CheckFinding::GEOGRAPHY, at, "",
                         fmt::format("it names POI {}, which is not a POI of this route", point.route_poi_id));
        }
    }
    if (details.is_treasure_hunt && !final) {
        report.error(CheckFinding::GEOGRAPHY, path, "", "a treasure hunt without a final POI can never be finished");
    }
}

void ContentRules::checkAppGeography(const QuonApp& app, const RecordPath& path, CheckReport& report) {
    const Bounds bounds{app.south_bound, app.north_bound, app.west_bound, app.east_bound};
    for (const AppPoi& poi : app.appPois) checkPlace(poi.latitude, poi.longitude, bounds, "app's", path.child("app POI", poi.id), report);
    for (const RetailerHolder& retailer : app.retailers) {
        checkPlace(retailer.retailer.latitude, retailer.retailer.longitude, bounds, "app's",
                   path.child("retailer", retailer.id), report);
    }
}

// Empty texts are stored too, and checkTexts treats them like absent ones. If two records share a
// path, the later one overwrites the earlier one's fields.
void ContentRules::collectTexts(const QuonApp& app, Texts& texts, const RecordPath& path) {
    texts[path.text()]["info text"] = app.info_text;
    for (std::size_t i = 0; i < app.tutorials.size(); ++i) {
        // Tutorials are keyed by position, counted from 1, so the second tutorial of one language
        // is compared with the second of another. A different order between languages goes
        // unnoticed.
        texts[path.child("tutorial", static_cast<long long>(i + 1)).text()]["text"] = app.tutorials[i].text;
    }
    for (const Theme& theme : app.themes) texts[path.child("theme", theme.id).text()]["name"] = theme.theme.name;
    for (const AppPoi& poi : app.appPois) {
        auto& fields = texts[path.child("app POI", poi.id).text()];
        fields["name"] = poi.name;
        fields["info text"] = poi.info_text;
    }
    for (const RetailerHolder& retailer : app.retailers) {
        auto& fields = texts[path.child("retailer", retailer.id).text()];
        fields["name"] = retailer.retailer.name;
        fields["info"] = retailer.retailer.info;
        // The discount's path lies below its retailer, so a discount id that occurs at two
        // retailers keeps two separate entries.
        auto& discount = texts[path.child("retailer", retailer.id).child("discount", retailer.discount.id).text()];
        discount["title"] = retailer.discount.discount.title;
        discount["info"] = retailer.discount.discount.info;
    }
    for (const EventHolder& event : app.events) {
        auto& fields = texts[path.child("event", event.eventDetails.id).text()];
        fields["name"] = event.eventDetails.name;
        fields["info text"] = event.eventDetails.info_text;
    }
}

void ContentRules::collectTexts(const RouteObject& route, Texts& texts, const RecordPath& path) {
    auto& own = texts[path.text()];
    own["name"] = route.route.name;
    own["info text"] = route.route.info_text;
    for (const Routepoi& poi : route.routepois) {
        auto& fields = texts[path.child("POI", poi.id).text()];
        fields["name"] = poi.name;
        fields["info text"] = poi.info_text;
    }
    for (const Navpoint& point : route.navigation_points) {
        auto& fields = texts[path.child("navigation point", point.id).text()];
        fields["title"] = point.title;
        fields["message"] = point.message;
    }
}

// The first pass finds which fields have a text in at least one language, the second asks every
// language for them. A field that is empty everywhere is never reported, as it may be meant to be
// empty.
void ContentRules::checkTexts(const std::map<std::string, Texts>& byLanguage, CheckReport& report) {
    // Every (record, field) that any language fills.
    std::map<std::string, std::set<std::string>> filled;
    for (const auto& [language, texts] : byLanguage) {
        for (const auto& [record, fields] : texts) {
            for (const auto& [field, text] : fields) {
                if (!text.empty()) filled[record].insert(field);
            }
        }
    }
    for (const auto& [record, fields] : filled) {
        for (const auto& [language, texts] : byLanguage) {
            auto own = texts.find(record);
            std::vector<std::string> missing;
            for (const std::string& field : fields) {
                // A record absent from a language lacks all its fields; this is tested first
                // because own may not be dereferenced then. If "nl" has a name and an info text
                // and "de" just the name, the result is "no de text for: info text".
                if (own == texts.end() || !own->second.count(field) || own->second.at(field).empty()) {
                    missing.push_back(field);
                }
            }
            if (missing.empty()) continue;
            // The record is already the path's text, so the finding goes through add instead of
            // warning, which is used with a RecordPath elsewhere here.
            report.add(CheckFinding::WARNING, CheckFinding::TRANSLATION, record, "",
                       fmt::format("no {} text for: {}", language, joined(missing)));
        }
    }
}

// The union of all terms is built first, so no language serves as the reference. With a single
// language nothing can be missing.
void ContentRules::checkTerms(const std::map<std::string, std::map<std::string, std::string>>& termsByLanguage,
                              const RecordPath& path, CheckReport& report) {
    std::set<std::string> all;
    for (const auto& [language, terms] : termsByLanguage) {
        for (const auto& [term, text] : terms) all.insert(term);
    }
    for (const auto& [language, terms] : termsByLanguage) {
        std::vector<std::string> missing;
        for (const std::string& term : all) {
            // Having the key is enough here: unlike in checkTexts, a term with an empty text is
            // not missing. If "en" has a, b and c and "de" has a, the warning for "de" reads "2
            // terms missing: b, c".
            if (!terms.count(term)) missing.push_back(term);
        }
        if (missing.empty()) continue;
        report.warning(CheckFinding::TRANSLATION, path.child("language", language) / "translation file", "",
                       fmt::format("{} terms missing: {}", missing.size(), joined(missing)));
    }
}
