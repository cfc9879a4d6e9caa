/*
 * Carries out the commands that need a running session. Each one first goes through open(), which
 * checks the settings, the route server's address and the device folder, starts the session and
 * turns any failure into a printed message and an exit status. Commands then work on the session's
 * container, manager or map screen, and pass that status on when it is not EXIT_OK.
 */
#include "tools/quon/Commands.h"

#include <charconv>
#include <filesystem>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/route/providers/OnlineRouteProvider.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/RouteScreen.h"
#include "tools/quon/StartupReport.h"

namespace quoncli {

namespace {

// A session whose start-up has completed, or the exit status that says why not.
struct Opened {
    // May be set even when status is not EXIT_OK, as after a start-up that waits for the network,
    // so callers must go by status and not by this pointer.
    std::unique_ptr<QuonSession> session;
    int status = EXIT_OK;
};

Opened open() {
    Opened opened;
    std::string error;
    auto options = SessionOptions::fromSettings(&error);
    if (!options) {
        fmt::print(stderr, "quon: {}\n", error);
        opened.status = EXIT_USAGE;
        return opened;
    }
    // Without a route server nothing can start, not even from stored copies (they are kept
    // under the server's URLs): say how to set one rather than wait for the network.
    if (AbstractRouteProvider::apiUrl().empty()) {
        fmt::print(stderr,
                   "quon: no route server is set. Give its base URL (its path ends in /v2/) with --api URL, "
                   "the setting {} (in the settings file, or --set {}=URL) or the environment variable "
                   "QUON_ROUTE_API_URL\n",
                   AbstractRouteProvider::API_URL_SETTING, AbstractRouteProvider::API_URL_SETTING);
        opened.status = EXIT_USAGE;
        return opened;
    }
    std::error_code ec;
    std::filesystem::create_directories(options->device, ec);
    // This test decides, not the error from creating the folder.
    if (!std::filesystem::is_directory(options->device, ec)) {
        fmt::print(stderr, "quon: the device folder {} cannot be used\n", options->device.string());
        opened.status = EXIT_FAILURE_;
        return opened;
    }
    // The options are moved into the session, so messages that need the device path have to come
    // before this.
    opened.session = std::make_unique<QuonSession>(std::move(*options));
    switch (opened.session->start()) {
        case QuonSession::Startup::Loaded: break;
        case QuonSession::Startup::WaitingForNetwork: {
            // Online, the lookup itself failed: say where and why, as the web layer tells it.
            std::optional<std::string> problem;
            // With no network reachable there is nothing to ask the server about, so the general
            // message is printed instead.
            if (opened.session->engine().application().internetReachability() !=
                engine::NetworkReachability::NotReachable) {
                problem = opened.session->routeServerProblem();
            }
            if (problem) fmt::print(stderr, "quon: waiting for the network: {}\n", *problem);
            else fmt::print(stderr, "quon: waiting for the network: the start-up needs the route server or stored copies\n");
            opened.status = EXIT_WAITING_FOR_NETWORK;
            break;
        }
        case QuonSession::Startup::TimedOut:
            fmt::print(stderr, "quon: the start-up did not complete in time\n");
            opened.status = EXIT_FAILURE_;
            break;
    }
    return opened;
}

std::shared_ptr<RouteObject> findRoute(QuonContainer& container, int routeId) {
    for (const auto& route : container.getAllRoutes()) {
        if (route->id == routeId) return route;
    }
    return nullptr;
}

// Online means that the session's provider is the very object the factory holds as its online one.
// The cast makes both sides pointers to the same interface before they are compared. A missing
// factory or provider counts as offline.
bool isOnline(const QuonSession& session) {
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    return factory && session.provider() &&
           session.provider() == static_cast<IRouteProvider*>(factory->_onlineRouteProvider.get());
}

std::string providerName(const QuonSession& session) { return isOnline(session) ? "online" : "offline"; }

}  // namespace

std::unique_ptr<QuonSession> Commands::openSession(int* status) {
    Opened opened = open();
    if (status) *status = opened.status;
    // A session that started but did not load is dropped here, so a non-null result has its
    // start-up completed. The status pointer may be null.
    if (opened.status != EXIT_OK) opened.session.reset();
    return std::move(opened.session);
}

std::optional<platform::GeoCoordinate> Commands::parseLocation(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    double lat = 0, lng = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto a = std::from_chars(begin, begin + comma, lat);
    auto b = std::from_chars(begin + comma + 1, end, lng);
    // Each number must fill its side of the comma exactly: "52.1,4.3" passes, while "52.1, 4.3"
    // fails because from_chars does not skip the space, and "52.1,4.3,7" fails at the second
    // comma.
    if (a.ec != std::errc() || a.ptr != begin + comma || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    // from_chars also accepts "nan" and "inf". NaN would slip through the range tests, as every
    // comparison with it is false, so finiteness is checked first.
    if (!std::isfinite(lat) || !std::isfinite(lng) || std::fabs(lat) > 90 || std::fabs(lng) > 180) return std::nullopt;
    return platform::GeoCoordinate{lat, lng};
}

int Commands::start(const std::optional<platform::GeoCoordinate>& location, bool json) {
    Opened opened = open();
    // Only waiting for the network has a JSON form; other failures leave standard output empty and
    // speak through standard error and the status. The doubled braces are fmt's escape for single
    // ones.
    if (opened.status == EXIT_WAITING_FOR_NETWORK && json) fmt::print("{{\"status\": \"waiting_for_network\"}}\n");
    if (opened.status != EXIT_OK) return opened.status;
    StartupReport report = StartupReport::fromContainer(opened.session->container(), location);
    report.provider = providerName(*opened.session);
    fmt::print("{}", json ? report.json() + "\n" : report.text());
    return EXIT_OK;
}

// Attempts the login and returns true only when the success callback has come. On failure the
// reason, if wanted, is the manager's message or a note that no answer came in time.
bool Commands::loginWith(QuonSession& session, const std::string& email, const std::string& password,
                         std::string* reason) {
    bool succeeded = false;
    bool failed = false;
    session.run(session.manager().attemptLogin(
        email, password,
        [&](const std::string& message) {
            failed = true;
            if (reason) *reason = message;
        },
        [&](bool) { succeeded = true; }));
    // The user's routes arrive after the login routine itself has ended.
    if (!session.runUntil([&] { return succeeded || failed; })) {
        if (reason) *reason = "no answer in time";
        return false;
    }
    return succeeded;
}

bool Commands::downloadRoute(QuonSession& session, int routeId, bool yes, std::string* reason) {
    // Through the map screen, as a visitor downloads: the route's bottom panel, its detail
    // button, the download button.
    if (!findRoute(session.container(), routeId)) {
        if (reason) *reason = fmt::format("route {} is not one of the app's routes", routeId);
        return false;
    }
    auto screen = RouteScreen::on(session, reason);
    if (!screen) return false;
    return screen->download(screen->show(routeId), yes, reason);
}

// Returning early destroys the local Opened and with it a session that did not load, so the caller
// gets either a loaded session or null with the status.
std::unique_ptr<QuonSession> Commands::openedSession(int* status) {
    Opened opened = open();
    if (status) *status = opened.status;
    if (opened.status != EXIT_OK) return nullptr;
    return std::move(opened.session);
}

std::shared_ptr<RouteObject> Commands::routeById(QuonContainer& container, int routeId) {
    return findRoute(container, routeId);
}

// Prints its own message for an unknown route and for one not yet downloaded, so callers need only
// test for null and should not report it again.
std::shared_ptr<RouteObject> Commands::downloadedRoute(QuonSession& session, int routeId) {
    auto route = findRoute(session.container(), routeId);
    if (!route) {
        fmt::print(stderr, "quon: route {} is not one of the app's routes\n", routeId);
        return nullptr;
    }
    if (!route->isCached()) {
        fmt::print(stderr, "quon: route {} is not on this device; download it first (quon download {})\n", routeId, routeId);
        return nullptr;
    }
    return route;
}

int Commands::download(int routeId, bool yes) {
    Opened opened = open();
    if (opened.status != EXIT_OK) return opened.status;
    std::string reason;
    // The session lives in opened for the whole call, as the download runs inside it.
    if (!downloadRoute(*opened.session, routeId, yes, &reason)) {
        fmt::print(stderr, "quon: route {} not downloaded: {}\n", routeId, reason);
        return EXIT_FAILURE_;
    }
    fmt::print("Route {} is on the device\n", routeId);
    return EXIT_OK;
}

int Commands::resetPassword(const std::string& email) {
    Opened opened = open();
    if (opened.status != EXIT_OK) return opened.status;
    // Starts as false, so a reset whose callback never comes is reported as not accepted.
    bool sent = false;
    opened.session->run(opened.session->manager().attemptPasswordReset(email, [&](bool ok) { sent = ok; }));
    if (!sent) {
        fmt::print(stderr, "quon: the password reset was not accepted\n");
        return EXIT_FAILURE_;
    }
    fmt::print("Password reset sent for {}\n", email);
    return EXIT_OK;
}

}  // namespace quoncli
