#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The deployment's settings: server base URLs, access tokens, storage domain and the like.
// Keys are dotted names ("route.api_url"). A value comes from, weakest first:
//   1. a default registered by the code that reads the key (setDefault),
//   2. the settings file (TOML; [route] api_url = "..." gives "route.api_url"),
//   3. the environment: QUON_ + the key upper-cased, dots and dashes as underscores
//      (QUON_ROUTE_API_URL), read at the time of the look-up; a variable that is set
//      counts even when it is empty,
//   4. command-line overrides ("key=value" pairs of the front end's --set).
// Values are kept as text; getInt/getBool convert, and a text that does not convert gives
// the fallback and a warning (without the value, which may be a secret).
class Settings {
public:
    // The process's settings, loaded by the front end and read by the code it starts.
    static Settings& shared();

    static std::string environmentName(std::string_view key);

    // Reads the file into the file layer, replacing what an earlier load gave. A missing
    // file is no error (the layer becomes empty); a malformed one logs the place and the
    // reason, leaves the layer as it was and returns false.
    bool load(const std::filesystem::path& file);
    // The same for TOML text; sourceName appears in error lines.
    bool loadText(std::string_view toml, std::string_view sourceName);

    void setDefault(std::string_view key, std::string_view value);
    void setOverride(std::string_view key, std::string_view value);
    // One command-line pair "key=value" (split at the first '='); false, with a warning,
    // when there is no '=' or the key is empty.
    bool setOverride(std::string_view pair);
    void clear();  // every layer except the environment

    std::optional<std::string> get(std::string_view key) const;
    std::string getOr(std::string_view key, std::string_view fallback) const;
    int getInt(std::string_view key, int fallback) const;
    bool getBool(std::string_view key, bool fallback) const;

    // Keys known from defaults, the file and overrides, sorted; environment-only keys are
    // not listed (the environment is not scanned).
    std::vector<std::string> keys() const;

private:
    using Layer = std::map<std::string, std::string, std::less<>>;
    Layer defaults_;
    Layer file_;
    Layer overrides_;
};

}  // namespace engine
