#include "tools/quon/Demo.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/route/providers/IRouteProvider.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/culture/Culture.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/ProjectApi.h"
#include "tools/quon/BootRun.h"
#include "tools/quon/ChildCommand.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MapRun.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/SampleServerProcess.h"
#include "tools/quon/StartupReport.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

namespace {

namespace fs = std::filesystem;

struct Tally {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
};

Tally tally(const fs::path& folder) {
    Tally t;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            ++t.files;
            t.bytes += it->file_size(ec);
        }
    }
    return t;
}

std::size_t routeCount(const StartupReport& report) {
    std::size_t n = 0;
    for (const auto& theme : report.themes) n += theme.routes.size();
    return n;
}

const ReportRoute* findIn(const StartupReport& report, int id) {
    for (const auto& theme : report.themes) {
        for (const auto& route : theme.routes) {
            if (route.id == id) return &route;
        }
    }
    return nullptr;
}

// The first route with a price above 0.
std::shared_ptr<RouteObject> paidRoute(QuonContainer& container) {
    for (const auto& route : container.getAllRoutes()) {
        const auto price = engine::Culture::invariant().parseNumber(route->route.price);
        if (price && *price > 0.0) return route;
    }
    return nullptr;
}

// A screen command of quon on the demo's device, its output shown indented and returned;
// nothing when it failed. Lines the filter refuses are left out and counted, under the name given.
std::optional<std::string> screen(const std::string& apiUrl, const fs::path& device, std::vector<std::string> args, std::string* reason,
            const std::function<bool(const std::string&)>& shown = nullptr, std::string_view leftOut = "") {
    std::vector<std::string> all = {"--api", apiUrl, "--device", device.string()};
    all.insert(all.end(), args.begin(), args.end());
    const ChildCommand::Outcome run = ChildCommand::run(all);
    std::istringstream lines(run.out);
    std::size_t hidden = 0;
    for (std::string line; std::getline(lines, line);) {
        if (shown && !shown(line)) {
            ++hidden;
        } else {
            fmt::print("  {}\n", line);
        }
    }
    if (hidden > 0) fmt::print("  ({} {} left out)\n", hidden, leftOut);
    if (run.status == EXIT_OK) return run.out;
    *reason = fmt::format("quon {} exited with {}", args.front(), run.status);
    return std::nullopt;
}

// A walk's line about the compass at one position ("... m, arrow ... degrees", "no target").
bool compassReading(const std::string& line) { return line.ends_with(" degrees") || line.ends_with("no target"); }

// The sample's free harbour walk: its crane, opened on the map from a spot 33 m away, and its
// pier head, a 360 panorama.
constexpr int HARBOUR_WALK = 1001;
constexpr int CRANE_POI = 3001;
constexpr const char* NEAR_THE_CRANE = "53.2104,4.9795";
constexpr int PANORAMA_POI = 3003;
// The harbour walk's and the treasure hunt's starting point, where the route list is read.
constexpr const char* AT_THE_HARBOUR = "53.2101,4.9781";
// The sample's treasure hunt, with a recorded walk among the sample's tracks.
constexpr int TREASURE_ROUTE = 1002;

int failed(const std::string& step, const std::string& reason) {
    fmt::print(stderr, "quon demo: {} failed: {}\n", step, reason);
    return EXIT_FAILURE_;
}

std::optional<StartupReport> startUp(SessionOptions options, std::unique_ptr<QuonSession>& session,
                                     std::string* reason) {
    session = std::make_unique<QuonSession>(std::move(options));
    switch (session->start()) {
        case QuonSession::Startup::Loaded: break;
        case QuonSession::Startup::WaitingForNetwork: *reason = "waiting for the network"; return std::nullopt;
        case QuonSession::Startup::TimedOut: *reason = "no answer in time"; return std::nullopt;
    }
    return StartupReport::fromContainer(session->container(), std::nullopt);
}

}  // namespace

int Demo::run(const std::string& device) {
    auto& settings = engine::Settings::shared();
    fs::path folder = device;
    if (folder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "quon-demo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return failed("preparing", "no temporary folder for the device");
        folder = pattern;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);

    fmt::print("== Quon demo\n");
    SampleServerProcess server;
    std::string reason;
    const fs::path serverBinary = settings.getOr(SERVER_SETTING, SampleServerProcess::besideThisProgram().string());
    if (!server.start(serverBinary, &reason)) return failed("starting the sample server", reason);
    settings.setOverride("route.api_url", server.routeBaseUrl());
    settings.setOverride(SessionOptions::DEVICE_SETTING, folder.string());
    fmt::print("Sample route server: {}\nDevice folder:       {}\n", server.routeBaseUrl(), folder.string());

    std::string error;
    auto options = SessionOptions::fromSettings(&error);
    if (!options) return failed("reading the settings", error);
    options->network = engine::NetworkReachability::ViaLocalAreaNetwork;
    SessionOptions offline = *options;
    offline.network = engine::NetworkReachability::NotReachable;

    // 1. The project start-up: the app's content projects, downloaded, and its first scene.
    fmt::print("\n== 1. Project start-up\n");
    settings.setOverride(RerivavOveda::NetworkingToolkit::Classes::ProjectApi::API_URL_SETTING, server.apiBaseUrl());
    settings.setOverride(RerivavOveda::NetworkingToolkit::Classes::ProjectApi::STORAGE_BASE_SETTING,
                         server.storageBaseUrl());
    BootRun boot;
    boot.yes = true;
    if (boot.run(*options) != EXIT_OK) return failed("the project start-up", boot.report.reason);
    Terminal::progressDone();

    // 2. The route app's first start, online.
    fmt::print("\n== 2. Start-up on wifi\n");
    std::unique_ptr<QuonSession> session;
    auto first = startUp(*options, session, &reason);
    if (!first) return failed("the online start-up", reason);
    first->provider = "online";
    fmt::print("{}", first->text());

    // 3. Log in with the sample account.
    const std::string email = settings.getOr(EMAIL_SETTING, SAMPLE_EMAIL);
    fmt::print("\n== 3. Login as {}\n", email);
    if (!Commands::loginWith(*session, email, settings.getOr(PASSWORD_SETTING, SAMPLE_PASSWORD), &reason)) {
        return failed("the login", reason);
    }
    const std::size_t ownedBefore = session->container().u->routes.size();
    fmt::print("Logged in ({} acquired routes)\n", ownedBefore);

    // 4. Acquire and download the paid route.
    auto route = paidRoute(session->container());
    if (!route) return failed("finding a paid route", "the app has none");
    const int routeId = route->id;
    const std::string routeName = route->route.name;
    const std::string price = route->route.price;
    std::string themeName;
    for (const auto& theme : session->container().getThemes()) {
        if (theme.id == route->theme_id) themeName = theme.theme.name;
    }
    fmt::print("\n== 4. Acquire and download route {} \"{}\" (EUR {})\n", routeId, routeName, price);
    const Tally before = tally(options->device / "files");
    if (!Commands::downloadRoute(*session, routeId, true, &reason)) return failed("the download", reason);
    const Tally after = tally(options->device / "files");
    const std::size_t ownedAfter = session->container().u->routes.size();
    fmt::print("Route {} is on the device: {} files, {} KB downloaded\n", routeId, after.files - before.files,
               (after.bytes - before.bytes + 1023) / 1024);

    // 5. The free harbour walk for its POIs and the treasure hunt for the walk.
    fmt::print("\n== 5. Download the harbour walk and the treasure hunt, routes {} and {}\n", HARBOUR_WALK,
               TREASURE_ROUTE);
    for (const int free : {HARBOUR_WALK, TREASURE_ROUTE}) {
        if (!Commands::downloadRoute(*session, free, true, &reason)) {
            return failed(fmt::format("the download of route {}", free), reason);
        }
        fmt::print("Route {} is on the device\n", free);
    }

    // 6. The screens a visitor sees next: the map in the downloaded route's mode, drawn as a
    // picture, the menu with the route's theme, and the route list read at the harbour.
    fmt::print("\n== 6. Map, menu and route list\n");
    const fs::path mapPicture = options->device / "map.png";
    {
        MapRun map(*session);
        if (!map.open(&reason) || !map.showRoute(route, &reason) || !map.write(mapPicture, &reason)) {
            return failed("the map", reason);
        }
        fmt::print("  {}\n  Wrote {}\n", map.summary(routeId), mapPicture.string());
    }
    session.reset();
    if (!screen(server.routeBaseUrl(), options->device, {"menu", "--theme", themeName}, &reason)) {
        return failed("the menu", reason);
    }
    if (!screen(server.routeBaseUrl(), options->device, {"routes", "--location", AT_THE_HARBOUR}, &reason)) {
        return failed("the route list", reason);
    }

    // 7. The harbour walk started on the map, its crane tapped and its camera opened nearby.
    fmt::print("\n== 7. At POI {} of route {}\n", CRANE_POI, HARBOUR_WALK);
    if (!screen(server.routeBaseUrl(), options->device,
                {"open-poi", std::to_string(HARBOUR_WALK), std::to_string(CRANE_POI), "--location", NEAR_THE_CRANE},
                &reason)) {
        return failed("opening the POI", reason);
    }
    // The AR scene the camera opened: the crane's content placed in the POI's direction and tapped.
    if (!screen(server.routeBaseUrl(), options->device,
                {"poi", std::to_string(HARBOUR_WALK), std::to_string(CRANE_POI), "--tap"}, &reason)) {
        return failed("the POI's AR scene", reason);
    }

    // 8. The harbour walk's pier head: its 360 panorama shown, touched where its POI is, and left.
    fmt::print("\n== 8. Panorama of POI {} on route {}\n", PANORAMA_POI, HARBOUR_WALK);
    const fs::path spherePicture = options->device / "panorama.png";
    if (!screen(server.routeBaseUrl(), options->device,
                {"panorama", std::to_string(HARBOUR_WALK), std::to_string(PANORAMA_POI), "--touch-after", "0.5", "-o",
                 spherePicture.string()},
                &reason)) {
        return failed("the panorama", reason);
    }

    // 9. The walk: the treasure hunt replayed along its recorded track, guided by the compass.
    fmt::print("\n== 9. Walk route {} along its recorded track\n", TREASURE_ROUTE);
    const std::string track = std::string(QUON_SAMPLE_TRACKS_DIR) + "/route-1002.gpx";
    if (!screen(server.routeBaseUrl(), options->device,
                {"walk", std::to_string(TREASURE_ROUTE), "--track", track}, &reason, std::not_fn(compassReading),
                "compass readings")) {
        return failed("the walk", reason);
    }

    // 10. The treasure chest once the hunt's POIs are found in the camera: every row found and
    // the finished panel.
    fmt::print("\n== 10. Treasure chest of route {}\n", TREASURE_ROUTE);
    const auto chest =
        screen(server.routeBaseUrl(), options->device, {"hunt", std::to_string(TREASURE_ROUTE), "--found", "all"}, &reason);
    if (!chest) return failed("the treasure chest", reason);
    if (chest->find("Finished: not yet") != std::string::npos) {
        return failed("the treasure chest", "every POI is found but the hunt is not finished");
    }

    // 11. Start again without network: everything from the stored copies.
    fmt::print("\n== 11. Start-up without network\n");
    auto second = startUp(offline, session, &reason);
    if (!second) return failed("the offline start-up", reason);
    second->provider = "offline";
    fmt::print("{}", second->text());
    const ReportRoute* stored = findIn(*second, routeId);
    if (!stored || !stored->on_device) return failed("the offline start-up", "the downloaded route is not on the device");
    session.reset();
    server.stop();

    fmt::print("\n== Summary\n");
    fmt::print("  project start-up: app {} \"{}\", {} projects, scene {} opened\n", boot.report.app_id,
               boot.report.app_name, boot.report.projects.size(), boot.report.scene);
    fmt::print("  online start-up:  app {} with {} themes and {} routes\n", first->app_id, first->themes.size(),
               routeCount(*first));
    fmt::print("  login:            {} ({} -> {} acquired routes)\n", email, ownedBefore, ownedAfter);
    fmt::print("  download:         route {} \"{}\", {} files, {} KB\n", routeId, routeName, after.files - before.files,
               (after.bytes - before.bytes + 1023) / 1024);
    fmt::print("  POI:              {} of route {} tapped on the map, its camera opened, its AR content placed\n", CRANE_POI,
               HARBOUR_WALK);
    fmt::print("  panorama:         POI {} of route {} shown and touched\n", PANORAMA_POI, HARBOUR_WALK);
    fmt::print("  walk:             route {} replayed along its recorded track\n", TREASURE_ROUTE);
    fmt::print("  treasure chest:   route {} finished\n", TREASURE_ROUTE);
    fmt::print("  offline start-up: completed from the stored copies, {} routes, route {} on the device\n",
               routeCount(*second), routeId);
    fmt::print("  map picture:      {}\n", mapPicture.string());
    fmt::print("  panorama picture: {}\n", spherePicture.string());
    fmt::print("  device folder:    {}\n", options->device.string());
    fmt::print("Demo complete.\n");
    return EXIT_OK;
}

}  // namespace quoncli
