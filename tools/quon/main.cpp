// quon: the route app's command-line front end. Each command runs the app's engine in real
// time with its root scene and prints what the screens would show.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "tools/quon/Commands.h"
#include "tools/quon/Demo.h"
#include "tools/quon/QuonSession.h"

namespace {

constexpr const char* DESCRIPTION = R"(quon: the city-walk app, headless.

Settings come from, weakest first: built-in defaults, the settings file (--config, default
./quon.toml when present), the environment (QUON_<KEY>, e.g. QUON_ROUTE_API_URL), --set
KEY=VALUE, and the flags below. Keys: route.api_url, route.access_token, app.bundle_id,
device.folder, device.network (wifi|mobile|none), device.platform (android|editor|other),
quon.timeout (seconds), device.ar_support, social.*, analytics.*, demo.*.

Exit status: 0 success, 1 failure, 2 usage error, 3 waiting for the network.)";

struct Global {
    std::string config;
    std::vector<std::string> sets;
    std::string api, token, bundle, device, network;
    bool verbose = false;
};

// Settings file, then --set pairs, then the flags; false on a bad file or pair.
bool applySettings(const Global& g, bool configGiven) {
    auto& settings = engine::Settings::shared();
    if (configGiven || std::filesystem::exists(g.config)) {
        if (configGiven && !std::filesystem::exists(g.config)) {
            fmt::print(stderr, "quon: settings file {} not found\n", g.config);
            return false;
        }
        if (!settings.load(g.config)) {
            fmt::print(stderr, "quon: settings file {} could not be read\n", g.config);
            return false;
        }
    }
    for (const auto& pair : g.sets) {
        if (!settings.setOverride(std::string_view(pair))) {
            fmt::print(stderr, "quon: --set wants KEY=VALUE, not {}\n", pair);
            return false;
        }
    }
    auto flag = [&](std::string_view key, const std::string& value) {
        if (!value.empty()) settings.setOverride(key, value);
    };
    flag("route.api_url", g.api);
    flag("route.access_token", g.token);
    flag(quoncli::SessionOptions::BUNDLE_SETTING, g.bundle);
    flag(quoncli::SessionOptions::DEVICE_SETTING, g.device);
    flag(quoncli::SessionOptions::NETWORK_SETTING, g.network);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{DESCRIPTION, "quon"};
    app.require_subcommand(1);
    app.fallthrough();
    Global g;
    const char* envConfig = std::getenv("QUON_CONFIG");
    g.config = envConfig && *envConfig ? envConfig : "quon.toml";
    auto* configOption = app.add_option("--config", g.config, "settings file (TOML)");
    app.add_option("--set", g.sets, "a setting KEY=VALUE (repeatable)")->take_all();
    app.add_option("--api", g.api, "route server base URL (its path ends in /v2/)");
    app.add_option("--token", g.token, "route server access token");
    app.add_option("--bundle", g.bundle, "the app's bundle identifier");
    app.add_option("--device", g.device, "device folder (files, preferences, caches)");
    app.add_option("--network", g.network, "the device's network")->check(CLI::IsMember({"wifi", "mobile", "none"}));
    app.add_flag("-v,--verbose", g.verbose, "echo the engine log's information lines to standard error");

    std::string location;
    bool json = false;
    auto* start = app.add_subcommand("start", "run the start-up and show the app, its themes, routes, retailers, "
                                              "events, app POIs and languages");
    start->add_option("--location", location, "LAT,LNG: list routes nearest first, with their distance");
    start->add_flag("--json", json, "print one JSON document");

    int routeId = 0;
    bool yes = false;
    auto* download = app.add_subcommand("download", "download a route with its media to the device");
    download->add_option("ROUTE_ID", routeId, "the route's id")->required();
    download->add_flag("-y,--yes", yes, "answer the download questions with yes");
    auto* remove = app.add_subcommand("delete", "remove a downloaded route's files from the device");
    remove->add_option("ROUTE_ID", routeId, "the route's id")->required();

    std::string email;
    auto* login = app.add_subcommand("login", "log in; the password is read from standard input or a prompt");
    login->add_option("EMAIL", email, "the account's email address")->required();
    auto* registration = app.add_subcommand("register", "create an account; password (twice) from standard input");
    registration->add_option("EMAIL", email, "the account's email address")->required();
    auto* reset = app.add_subcommand("reset-password", "ask the route server to reset an account's password");
    reset->add_option("EMAIL", email, "the account's email address")->required();
    auto* logout = app.add_subcommand("logout", "forget the stored login");

    auto* demo = app.add_subcommand("demo", "the whole app on the bundled sample server: start online, log in, "
                                            "download the paid route, start again offline");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return quoncli::EXIT_USAGE;
    }

    engine::Log::setMinimumEchoLevel(g.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    if (!applySettings(g, configOption->count() > 0)) return quoncli::EXIT_USAGE;

    std::optional<platform::GeoCoordinate> where;
    if (!location.empty()) {
        where = quoncli::Commands::parseLocation(location);
        if (!where) {
            fmt::print(stderr, "quon: --location wants LAT,LNG in degrees, not {}\n", location);
            return quoncli::EXIT_USAGE;
        }
    }

    if (*start) return quoncli::Commands::start(where, json);
    if (*download) return quoncli::Commands::download(routeId, yes);
    if (*remove) return quoncli::Commands::remove(routeId);
    if (*login) return quoncli::Commands::login(email);
    if (*registration) return quoncli::Commands::registration(email);
    if (*reset) return quoncli::Commands::resetPassword(email);
    if (*logout) return quoncli::Commands::logout();
    if (*demo) return quoncli::Demo::run(g.device);
    return quoncli::EXIT_USAGE;
}
