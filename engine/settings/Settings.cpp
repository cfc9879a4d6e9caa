/*
 * Flattens TOML into dotted text keys and answers look-ups from four layers, three kept as maps
 * and one read live from the process environment. load hands the file's text to loadText, which
 * swaps in a complete new file layer only after parsing succeeds. The typed readers go through
 * get, so precedence is decided in one place, and conversion happens at each read rather than at
 * load. A value that is found but does not convert gives the caller's fallback; weaker layers are
 * not tried.
 */
#include "engine/settings/Settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"

namespace engine {
namespace {

constexpr std::string_view LOG_TAG = "[Settings] ";

void warn(std::string_view message) { Log::warning(std::string(LOG_TAG).append(message)); }

// Tables become dotted prefixes; single values become texts. Arrays have no text form
// that every reader would agree on, so they are refused with a warning.
void flatten(const toml::table& table, const std::string& prefix, std::map<std::string, std::string, std::less<>>& out,
             std::string_view source) {
    for (auto&& [name, node] : table) {
        // A quoted TOML name may itself hold dots, so "a.b" = 1 and b = 2 under [a] both give the
        // key a.b, and the one visited later stays.
        std::string key = prefix.empty() ? std::string(name.str()) : prefix + "." + std::string(name.str());
        if (const auto* sub = node.as_table()) {
            flatten(*sub, key, out, source);
        } else if (const auto* s = node.as_string()) {
            out[key] = s->get();
        } else if (const auto* i = node.as_integer()) {
            out[key] = std::to_string(i->get());
        } else if (const auto* f = node.as_floating_point()) {
            char buf[64];
            // to_chars writes the shortest text that reads back as the same double, whatever the
            // locale: 0.10 gives 0.1, and 3.0 gives 3, which getInt accepts.
            auto r = std::to_chars(buf, buf + sizeof buf, f->get());
            out[key] = std::string(buf, r.ptr);
        } else if (const auto* b = node.as_boolean()) {
            out[key] = b->get() ? "true" : "false";
        } else if (node.is_date() || node.is_time() || node.is_date_time()) {
            std::ostringstream text;
            node.visit([&text](auto&& value) { text << value; });
            out[key] = text.str();
        } else {
            warn(std::string(source) + ": " + key + " is not a single value; ignored");
        }
    }
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

std::string Settings::environmentName(std::string_view key) {
    std::string name = "QUON_";
    // Different keys can share one variable: route.api-url and route.api_url both give
    // QUON_ROUTE_API_URL.
    for (char c : key) {
        name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

bool Settings::load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Log::info(std::string(LOG_TAG) + "No settings file at " + file.string() + "; built-in values apply");
        // Drops the values of an earlier load, so they do not outlive the file they came from.
        file_.clear();
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    // Some platforms let a stream open a directory; without this test it would read as empty text
    // and replace the layer with nothing.
    if (!in || std::filesystem::is_directory(file, ec)) {
        Log::error(std::string(LOG_TAG) + "Cannot read the settings file " + file.string());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadText(text, file.string());
}

bool Settings::loadText(std::string_view toml, std::string_view sourceName) {
    try {
        toml::table table = toml::parse(toml, sourceName);
        Layer layer;
        flatten(table, "", layer, sourceName);
        file_ = std::move(layer);
        return true;
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        Log::error(std::string(LOG_TAG) + std::string(sourceName) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                   ": " + std::string(e.description()));
        return false;
    }
}

void Settings::setDefault(std::string_view key, std::string_view value) { defaults_[std::string(key)] = std::string(value); }

void Settings::setOverride(std::string_view key, std::string_view value) { overrides_[std::string(key)] = std::string(value); }

bool Settings::setOverride(std::string_view pair) {
    auto eq = pair.find('=');
    // Without '=' the key stays empty, so one test catches both bad forms. Only the key is
    // trimmed: " a.b = x=y" stores " x=y" under a.b.
    std::string_view key = eq == std::string_view::npos ? std::string_view() : Strings::trim(pair.substr(0, eq));
    if (key.empty()) {
        warn("Ignoring the setting \"" + std::string(pair.substr(0, eq)) + "\": expected key=value");
        return false;
    }
    setOverride(key, pair.substr(eq + 1));
    return true;
}

void Settings::clear() {
    defaults_.clear();
    file_.clear();
    overrides_.clear();
}

std::optional<std::string> Settings::get(std::string_view key) const {
    if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    // Copied at once, because a later change of the environment may invalidate getenv's pointer.
    if (const char* env = std::getenv(environmentName(key).c_str())) return std::string(env);
    if (auto it = file_.find(key); it != file_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

std::string Settings::getOr(std::string_view key, std::string_view fallback) const {
    auto value = get(key);
    return value ? *value : std::string(fallback);
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto value = get(key);
    if (!value) return fallback;
    std::string_view text = Strings::trim(*value);
    // from_chars takes a minus sign but no plus. The digit test keeps "+-5" from turning into -5.
    if (text.size() > 1 && text.front() == '+' && std::isdigit(static_cast<unsigned char>(text[1]))) text.remove_prefix(1);
    int result = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The whole text must be consumed: "12px" stops early, and 99999999999 is out of int's range;
    // both give the fallback.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        warn(std::string(key) + " is not an integer; using " + std::to_string(fallback));
        return fallback;
    }
    return result;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    auto value = get(key);
    if (!value) return fallback;
    std::string text = Strings::lower(Strings::trim(*value));
    if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
    if (text == "false" || text == "0" || text == "no" || text == "off") return false;
    warn(std::string(key) + " is not a boolean; using " + (fallback ? "true" : "false"));
    return fallback;
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    for (const Layer* layer : {&defaults_, &file_, &overrides_}) {
        for (const auto& [k, v] : *layer) out.push_back(k);
    }
    // Each map is sorted but their concatenation is not, and unique removes only neighbouring
    // duplicates, so a key set in two layers needs the sort to be listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine
