/*
 * Prepares the server's JSON replies ahead of time from one content document. build() runs once
 * per language: a Resolver picks that language's texts and fills in URLs and package hashes, then
 * the resolved document is split into replies stored as finished strings under kind, language and
 * id. Requests afterwards go through reply(), apiApp() and apiProjects(), which just look up a
 * string. Seed accounts and coupons are collected from the same document.
 */
#include "tools/sample-server/lib/ReplyCatalogue.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

namespace sampleserver {

using nlohmann::json;

namespace {

// {"nl": "...", "en": "..."}: a text given per language.
bool isLocalisedText(const json& value) {
    // Recognised by shape alone: each key is two lowercase letters and each value a string. So
    // {"id": "x"} would count as a text too, while {"id": 7} stays an ordinary object because its
    // value is a number. Keep this in mind when adding short keys to the content.
    if (!value.is_object() || value.empty()) return false;
    for (const auto& [key, text] : value.items()) {
        if (key.size() != 2 || key[0] < 'a' || key[0] > 'z' || key[1] < 'a' || key[1] > 'z' || !text.is_string()) {
            return false;
        }
    }
    return true;
}

// Fills the placeholders of the content with this server's URLs and package hashes.
class Resolver {
public:
    // hashes is held by reference, so the caller's map must outlive the Resolver; the placeholders
    // are its own copy.
    Resolver(std::string locale, std::string fallback, std::map<std::string, std::string> placeholders,
             const std::map<std::string, std::string>& hashes, std::vector<std::string>* warnings)
        : locale_(std::move(locale)),
          fallback_(std::move(fallback)),
          placeholders_(std::move(placeholders)),
          hashes_(hashes),
          warnings_(warnings) {}

    // Returns a resolved copy and leaves the input alone. Localised texts are tested first, as
    // they are objects as well and would otherwise be copied with their languages intact. The
    // choice falls from the wanted language to the fallback to the first key in the object's
    // order. Object keys are not resolved, just values.
    json resolve(const json& value) const {
        if (isLocalisedText(value)) {
            if (value.contains(locale_)) return text(value[locale_].get<std::string>());
            if (value.contains(fallback_)) return text(value[fallback_].get<std::string>());
            return text(value.begin()->get<std::string>());
        }
        if (value.is_string()) return text(value.get<std::string>());
        if (value.is_object()) {
            json out = json::object();
            for (const auto& [key, item] : value.items()) out[key] = resolve(item);
            return out;
        }
        if (value.is_array()) {
            json out = json::array();
            for (const auto& item : value) out.push_back(resolve(item));
            return out;
        }
        return value;
    }

private:
    // Replaces known {name} and {hash:name} parts. A package without a known hash leaves an empty
    // text and a warning, if a list was given. A "{" without a closing "}" ends the search.
    std::string text(std::string s) const {
        for (std::size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at)) {
            const std::size_t end = s.find('}', at);
            if (end == std::string::npos) break;
            const std::string name = s.substr(at + 1, end - at - 1);
            std::string value;
            if (auto found = placeholders_.find(name); found != placeholders_.end()) {
                value = found->second;
            } else if (name.rfind("hash:", 0) == 0) {
                auto hash = hashes_.find(name.substr(5));
                if (hash != hashes_.end()) {
                    value = hash->second;
                } else if (warnings_) {
                    warnings_->push_back("no content package named '" + name.substr(5) + "' was built");
                }
            } else {
                // Moving one character on, not past the "}", still finds a placeholder inside: in
                // "{see {bucket}}" the outer name is unknown, but the inner {bucket} is filled in.
                ++at;  // not a placeholder: a text that happens to hold braces
                continue;
            }
            s.replace(at, end - at + 1, value);
            // Skips the inserted value, so braces inside it are not expanded again and the loop
            // cannot run forever on a value that contains its own placeholder.
            at += value.size();
        }
        return s;
    }

    std::string locale_, fallback_;
    std::map<std::string, std::string> placeholders_;
    const std::map<std::string, std::string>& hashes_;
    std::vector<std::string>* warnings_;
};

// build() and reply() must form the key the same way, so both go through here. The parts are
// joined with "|", as in "2|nl|15" for a kind whose number is 2.
std::string key(ReplyCatalogue::Kind kind, std::string_view locale, std::string_view id) {
    return fmt::format("{}|{}|{}", static_cast<int>(kind), locale, id);
}

// A missing or wrongly typed entry reads as an empty list, so callers can loop without checking.
// The result is a reference, into object or to the shared empty array, so object has to stay alive
// while it is used.
const json& arrayAt(const json& object, const char* name) {
    static const json empty = json::array();
    auto found = object.find(name);
    return found != object.end() && found->is_array() ? *found : empty;
}

// Sets a key the content left out, so each fact is written once in the content file.
void fill(json& object, const char* name, const json& value) {
    // A null object turns into a real one on the first assignment. Callers rely on this:
    // fill(poi["routepoi"], ...) creates "routepoi" when the content has none.
    if (!object.contains(name)) object[name] = value;
}

}  // namespace

std::string ReplyCatalogue::base64(std::string_view text) {
    // EVP_EncodeBlock writes 4 characters for each started group of 3 bytes plus a closing NUL,
    // which its return value leaves out. For 5 bytes the buffer is 4 * 2 + 1 = 9 and written is 8,
    // so the resize drops the NUL.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// The manifest holds two parallel arrays: the name at position i of m_Keys belongs to the record
// at position i of m_Values. Pairs without a string name or hash are skipped, and the longer
// array's surplus is ignored. A missing or malformed file gives an empty map, so the placeholders
// then produce warnings instead of an error here.
std::map<std::string, std::string> ReplyCatalogue::packageHashes(const std::filesystem::path& manifest) {
    std::map<std::string, std::string> hashes;
    std::ifstream in(manifest);
    if (!in) return hashes;
    // With exceptions switched off, a syntax error gives a discarded value, which is not an object
    // and is caught by the next check.
    const json document = json::parse(in, nullptr, false);
    if (!document.is_object()) return hashes;
    const json& keys = arrayAt(document, "m_Keys");
    const json& values = arrayAt(document, "m_Values");
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        if (keys[i].is_string() && values[i].is_object() && values[i].value("m_Hash", json()).is_string()) {
            hashes[keys[i].get<std::string>()] = values[i]["m_Hash"].get<std::string>();
        }
    }
    return hashes;
}

void ReplyCatalogue::put(Kind kind, const std::string& locale, const std::string& id, std::string reply) {
    // A second reply with the same kind, language and id replaces the first. Entries without an id
    // share id 0, so the last of them remains.
    replies_[key(kind, locale, id)] = std::move(reply);
}

// Defaults apply to absent keys. A key that is present with the wrong type, such as a text for
// "id", makes value() throw, so the content has to have the right shape.
ReplyCatalogue ReplyCatalogue::build(const SampleContent& content, const std::string& storageBase,
                                     const std::map<std::string, std::string>& hashes,
                                     std::vector<std::string>* warnings) {
    const json& doc = content.document();
    ReplyCatalogue catalogue;
    const json storage = doc.value("storage", json::object());
    catalogue.bucketName_ = storage.value("bucketname", "bucket");
    catalogue.contentFolder_ = storage.value("folder", "");
    // Plain concatenation: storageBase must end in "/", and so must a folder that is not empty.
    // With folder "demo/" and bucket name "bucket", {content} becomes storageBase +
    // "bucket/demo/Android/".
    const std::string bucketRoot = storageBase + catalogue.bucketName_ + "/";
    const std::map<std::string, std::string> placeholders = {
        {"bucket", bucketRoot}, {"content", bucketRoot + catalogue.contentFolder_ + "Android/"}};

    for (const auto& language : arrayAt(doc, "app_languages")) {
        if (language.value("locale", json()).is_string()) catalogue.locales_.push_back(language["locale"]);
    }
    // The resolver's fallback and localeOf() both use front(), which needs at least one entry.
    if (catalogue.locales_.empty()) catalogue.locales_.push_back("nl");

    // Warnings once, from the first language's pass.
    std::vector<std::string>* firstPassWarnings = warnings;
    for (const std::string& locale : catalogue.locales_) {
        // Resolving the whole document per language means the code below handles plain strings and
        // needs no notion of languages beyond the key it stores under.
        const json d = Resolver(locale, catalogue.locales_.front(), placeholders, hashes, firstPassWarnings).resolve(doc);
        firstPassWarnings = nullptr;

        json app = d.value("app", json::object());
        const int appId = app.value("id", 0);
        catalogue.appId_ = appId;
        const std::string appKey = std::to_string(appId);
        catalogue.put(Kind::App, locale, app.value("bundle_id", ""),
                      json{{"app", app},
                           {"optional_features", arrayAt(d, "optional_features")},
                           {"app_languages", arrayAt(d, "app_languages")},
                           {"tutorials", arrayAt(d, "tutorials")}}
                          .dump());

        json themes = json::array();
        for (const json& theme : arrayAt(d, "themes")) {
            const int themeId = theme.value("id", 0);
            // The theme list carries the id and the theme record; the routes are left to the
            // RoutesForTheme reply.
            themes.push_back({{"id", themeId}, {"theme", theme.value("theme", json::object())}});
            json routes = json::array();
            // Copied, not referenced, because the route is reshaped below while the resolved
            // document stays unchanged.
            for (json route : arrayAt(theme, "routes")) {
                const int routeId = route.value("id", 0);
                catalogue.routeIds_.insert(routeId);
                json pois = json::array();
                for (json poi : arrayAt(route, "pois")) {
                    const int poiId = poi.value("id", 0);
                    json ar = poi.value("ar", json::object());
                    // The three lists are present in the AR reply even when the content gives
                    // none, so a POI without "ar" still gets a reply with empty arrays.
                    for (const char* list : {"textures", "trackable", "visual_asset"}) fill(ar, list, json::array());
                    catalogue.put(Kind::Ar, locale, std::to_string(poiId), ar.dump());
                    // The AR data has its own reply by now, so it is left out of the route's POI
                    // list.
                    poi.erase("ar");
                    fill(poi["routepoi"], "id", poiId);
                    pois.push_back(std::move(poi));
                }
                catalogue.put(Kind::PoisForRoute, locale, std::to_string(routeId), json{{"routepois", pois}}.dump());
                json navpoints = arrayAt(route, "navigation_points");
                for (auto& navpoint : navpoints) fill(navpoint, "route_id", routeId);
                catalogue.put(Kind::Navpoints, locale, std::to_string(routeId),
                              json{{"navigation_points", navpoints}}.dump());

                // Both lists were stored as separate replies above. Removing them earlier would
                // leave those replies empty.
                route.erase("pois");
                route.erase("navigation_points");
                // The reference stays valid while fill() adds keys to route, because a json object
                // keeps its members in a std::map, where inserting does not move existing ones.
                json& details = route["route"];
                fill(details, "theme_id", themeId);
                fill(route, "theme_id", themeId);
                // Copies these fields from the inner record to the outer one where the outer lacks
                // them. {"id": 7, "route": {"name": "Dunes"}} gets "name": "Dunes" at the top as
                // well; a name already there is kept.
                for (const char* name : {"name", "status", "startingpoint_id", "updated_at"}) {
                    if (details.contains(name)) fill(route, name, details[name]);
                }
                // Stored after the fills, so the single route and its entry in the theme's route
                // list have the same content.
                catalogue.put(Kind::Route, locale, std::to_string(routeId), route.dump());
                routes.push_back(std::move(route));
            }
            catalogue.put(Kind::RoutesForTheme, locale, std::to_string(themeId), json{{"routes", routes}}.dump());
        }
        catalogue.put(Kind::Themes, locale, appKey, json{{"themes", themes}}.dump());

        for (json holder : arrayAt(d, "startingpoints")) {
            const int id = holder.value("id", 0);
            fill(holder["startingpoint"], "id", id);
            catalogue.put(Kind::Startingpoint, locale, std::to_string(id), holder.dump());
        }
        // The POI record carries its holder's id, as the starting points do.
        json appPois = arrayAt(d, "app_pois");
        for (auto& holder : appPois) fill(holder["poi"], "id", holder.value("id", 0));
        catalogue.put(Kind::AppPois, locale, appKey, json{{"pois", appPois}}.dump());
        json retailers = arrayAt(d, "retailers");
        for (auto& holder : retailers) fill(holder["retailer"], "app_id", appId);
        catalogue.put(Kind::Retailers, locale, appKey, json{{"retailers", retailers}}.dump());
        json events = arrayAt(d, "events");
        for (auto& holder : events) fill(holder["event"], "app_id", appId);
        catalogue.put(Kind::Events, locale, appKey, json{{"events", events}}.dump());

        // These replies are not kept per language, so they are built once, in the first language.
        // Without "projects_api" they stay empty, which apiApp() and apiProjects() treat as not
        // found.
        if (locale == catalogue.locales_.front() && d.contains("projects_api")) {
            const json& api = d["projects_api"];
            // Encoded once here, so apiApp() can compare the identifier it is given without
            // decoding it.
            catalogue.apiIdentifierBase64_ = base64(api.value("identifier", ""));
            catalogue.apiAppId_ = api.value("app", json::object()).value("id", 0);
            catalogue.apiAppReply_ = api.value("app", json::object()).dump();
            catalogue.apiProjectsReply_ = json{{"projects", arrayAt(api, "projects")}}.dump();
        }
    }

    // Accounts and coupons come from the unresolved document, once and outside the language loop,
    // so braces in them stay as written.
    for (const auto& account : arrayAt(doc, "accounts")) {
        catalogue.seedAccounts_.push_back({account.value("email", ""), account.value("username", ""),
                                           account.value("password_hash", ""), account.value("social", false)});
    }
    for (const auto& coupon : arrayAt(doc, "coupons")) {
        catalogue.seedCoupons_.emplace_back(coupon.value("code", ""), coupon.value("route_id", 0));
    }
    if (warnings) {
        // The same missing package may be named several times within one pass. std::unique removes
        // adjacent repeats, hence the sort; entries the caller had in the list beforehand are
        // sorted along.
        std::sort(warnings->begin(), warnings->end());
        warnings->erase(std::unique(warnings->begin(), warnings->end()), warnings->end());
    }
    return catalogue;
}

// Needs an exact match: with "nl" and "en" known, "en" gives "en", while "en-GB" or an empty text
// gives the first language.
std::string ReplyCatalogue::localeOf(std::string_view requested) const {
    for (const auto& locale : locales_) {
        if (locale == requested) return locale;
    }
    return locales_.front();
}

// The pointer leads into the catalogue's own storage, so it is valid no longer than the catalogue.
// Null means there is no such id; an unknown language does not cause it, as localeOf() falls back.
const std::string* ReplyCatalogue::reply(Kind kind, std::string_view id, std::string_view locale) const {
    auto found = replies_.find(key(kind, localeOf(locale), id));
    return found == replies_.end() ? nullptr : &found->second;
}

const std::string* ReplyCatalogue::apiApp(std::string_view identifierBase64) const {
    return !apiAppReply_.empty() && identifierBase64 == apiIdentifierBase64_ ? &apiAppReply_ : nullptr;
}

const std::string* ReplyCatalogue::apiProjects(int apiAppId) const {
    return !apiProjectsReply_.empty() && apiAppId == apiAppId_ ? &apiProjectsReply_ : nullptr;
}

}  // namespace sampleserver
