// quon: the route app's command-line front end. Each command runs the app's engine in real
// time with its root scene and prints what the screens would show.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "networkingcore/AWSIdentity.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/VersionText.h"

namespace {

// The order of strength given here is what applySettings() has to keep: a later step there
// overrides an earlier one.
constexpr const char* DESCRIPTION = R"(quon: the city-walk app, headless.

Settings come from, weakest first: built-in defaults, the settings file (--config, default
./quon.toml when present), the environment (QUON_<KEY>, e.g. QUON_ROUTE_API_URL), --set
KEY=VALUE, and the flags below. Keys: route.api_url, route.access_token, app.bundle_id,
device.folder, device.network (wifi|mobile|none), device.platform (android|editor|other),
quon.timeout (seconds), device.ar_support, device.ar_install, device.ar_world,
device.ar_image_tracking, social.*, analytics.*, demo.*, storage.domain, storage.access_key,
storage.secret (settings file or environment only), storage.bucket.

Exit status: 0 success, 1 failure, 2 usage error, 3 waiting for the network.)";

// Filled by the parser. An empty string means the flag was not given, so a flag set to an empty
// value changes nothing.
struct Global {
    std::string config;
    std::vector<std::string> sets;
    std::string api, token, bundle, device, network;
    bool verbose = false;
};

// Settings file, then --set pairs, then the flags; false on a bad file or pair.
bool applySettings(const Global& g, bool configGiven) {
    auto& settings = engine::Settings::shared();
    // The default file may be missing, but one named with --config may not. A file that exists has
    // to load in either case.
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
        // A secret on the command line ends up in shell histories and process lists.
        if (pair.starts_with(std::string(RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity::SECRET_SETTING) + "=")) {
            fmt::print(stderr, "quon: storage.secret comes from the settings file or QUON_STORAGE_SECRET, not from --set\n");
            return false;
        }
        // The first bad pair stops the work. Pairs before it are already applied, which does no
        // harm because main() then leaves.
        if (!settings.setOverride(std::string_view(pair))) {
            fmt::print(stderr, "quon: --set wants KEY=VALUE, not {}\n", pair);
            return false;
        }
    }
    // Runs after the --set pairs, so the flag wins: "--set route.api_url=A --api B" ends with B.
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
    // Exactly one command per call; none or two is a parse error.
    app.require_subcommand(1);
    // Lets global options follow the command's name, as in "quon routes --verbose". Subcommands
    // inherit this when they are added, so it has to be set before the loop below.
    app.fallthrough();
    Global g;
    const char* envConfig = std::getenv("QUON_CONFIG");
    // An empty QUON_CONFIG counts as unset. The result is only a starting value that --config
    // overwrites.
    g.config = envConfig && *envConfig ? envConfig : "quon.toml";
    auto* configOption = app.add_option("--config", g.config, "settings file (TOML)");
    app.add_option("--set", g.sets, "a setting KEY=VALUE (repeatable)")->take_all();
    app.add_option("--api", g.api, "route server base URL (its path ends in /v2/)");
    app.add_option("--token", g.token, "route server access token");
    app.add_option("--bundle", g.bundle, "the app's bundle identifier");
    app.add_option("--device", g.device, "device folder (files, preferences, caches)");
    app.add_option("--network", g.network, "the device's network")->check(CLI::IsMember({"wifi", "mobile", "none"}));
    app.add_flag("-v,--verbose", g.verbose, "echo the engine log's information lines to standard error");
    app.set_version_flag("--version", std::function<std::string()>(&quoncli::VersionText::text),
                         "print the versions of quon, its engine and its libraries, then exit");

    // Every command's file registers it; each declares its own arguments.
    auto commands = quoncli::CommandList::make();
    // Kept in step with commands: entry i here is the parser of commands[i], which the dispatch at
    // the end relies on.
    std::vector<CLI::App*> subcommands;
    for (const auto& command : commands) {
        CLI::App* sub = app.add_subcommand(command->name(), command->description());
        // The command binds its options to its own fields here, so the command objects have to
        // outlive the parse.
        command->configure(*sub);
        subcommands.push_back(sub);
    }

    // Help and version requests arrive as exceptions derived from ParseError. Their handlers stand
    // before the general one, or asking for help would end with the usage status.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints. Its own return code is dropped, so that every parse
        // error gives the one documented status, 2.
        app.exit(e);
        return quoncli::EXIT_USAGE;
    }

    // Set before the settings are loaded, so the chosen level holds for that step too.
    engine::Log::setMinimumEchoLevel(g.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    // The count covers the command line alone. A file named by QUON_CONFIG is therefore treated
    // like the default one, and its absence is no error.
    if (!applySettings(g, configOption->count() > 0)) return quoncli::EXIT_USAGE;

    const quoncli::CommandContext context{g.device, g.verbose};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // A subcommand converts to true when it was parsed. With one command allowed per call, the
        // first match is also the last.
        if (*subcommands[i]) return commands[i]->run(context);
    }
    // The parser already insists on a command, so this is the fallback for a loop that finds none.
    return quoncli::EXIT_USAGE;
}
