#include "tools/quon/Commands.h"

#include <charconv>
#include <filesystem>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/route/providers/OnlineRouteProvider.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/scenes/RootScene.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/StartupReport.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

namespace {

// A question as the app's screens ask it: a confirm/cancel popup, which the session's
// presenter puts to the user. No answer in time counts as no.
bool ask(QuonSession& session, const std::string& question) {
    // Shared: the button keeps its listener after the answer.
    auto answer = std::make_shared<std::optional<bool>>();
    PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel, question, [answer](bool yes) { *answer = yes; });
    session.runUntil([answer] { return answer->has_value(); });
    return answer->value_or(false);
}

// A session whose start-up has completed, or the exit status that says why not.
struct Opened {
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
    if (!std::filesystem::is_directory(options->device, ec)) {
        fmt::print(stderr, "quon: the device folder {} cannot be used\n", options->device.string());
        opened.status = EXIT_FAILURE_;
        return opened;
    }
    opened.session = std::make_unique<QuonSession>(std::move(*options));
    switch (opened.session->start()) {
        case QuonSession::Startup::Loaded: break;
        case QuonSession::Startup::WaitingForNetwork: {
            // Online, the lookup itself failed: say where and why, as the web layer tells it.
            std::optional<std::string> problem;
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
    if (a.ec != std::errc() || a.ptr != begin + comma || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    if (!std::isfinite(lat) || !std::isfinite(lng) || std::fabs(lat) > 90 || std::fabs(lng) > 180) return std::nullopt;
    return platform::GeoCoordinate{lat, lng};
}

int Commands::start(const std::optional<platform::GeoCoordinate>& location, bool json) {
    Opened opened = open();
    if (opened.status == EXIT_WAITING_FOR_NETWORK && json) fmt::print("{{\"status\": \"waiting_for_network\"}}\n");
    if (opened.status != EXIT_OK) return opened.status;
    StartupReport report = StartupReport::fromContainer(opened.session->container(), location);
    report.provider = providerName(*opened.session);
    fmt::print("{}", json ? report.json() + "\n" : report.text());
    return EXIT_OK;
}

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
    auto fail = [reason](std::string text) {
        if (reason) *reason = std::move(text);
        return false;
    };
    QuonContainer& container = session.container();
    auto route = findRoute(container, routeId);
    if (!route) return fail(fmt::format("route {} is not one of the app's routes", routeId));
    QuonApp& app = *container.serverApp;
    const bool accountsDisabled = app.HasFeature(OptionalFeature::DISABLED_ACCOUNTS);
    const auto network = session.engine().application().internetReachability();
    if (network == engine::NetworkReachability::NotReachable || !isOnline(session)) {
        return fail("no internet connection: a route downloads only online");
    }
    session.presenter().assumeYes = yes;
    if (network == engine::NetworkReachability::ViaCarrierDataNetwork &&
        !ask(session, "Je bent niet met wifi verbonden. Toch downloaden?")) {
        return fail("download declined (mobile data)");
    }
    // As the download panel: with accounts on, a download needs a logged-in user who owns
    // the route, so it is acquired first when the user does not have it yet.
    std::shared_ptr<User> user = container.u;
    if (accountsDisabled) {
        fmt::print(stderr, "Accounts have been disabled, downloading without aquisition..\n");
    } else if (!user || user->userid == 0) {
        return fail("log in first (quon login EMAIL)");
    } else if (user->hasRoute(*route)) {
        fmt::print(stderr, "User previously aquired route\n");
    } else {
        bool acquired = false;
        session.run(session.provider()->aquireRouteForUser(app, *user, *route, [&](bool ok) { acquired = ok; }));
        if (!acquired) return fail("Couldn't aquire route..");
        fmt::print(stderr, "Route {} acquired for {}\n", routeId, user->email);
    }

    bool done = false;
    bool ok = false;
    bool userAborted = false;
    auto declined = std::make_shared<bool>(false);  // the question's button outlives this call
    IRouteProvider* provider = session.provider();
    if (!provider) return fail("no route provider");
    // The progress dialog shows the batch; the presenter draws it as the terminal's bar.
    auto progress = session.engine().resources().load<Generics::Variables::FloatVariable>(std::string(RootScene::DOWNLOAD_PROGRESS));
    PopupController::swapActiveDialog(PopupType::DownloadProgress, nullptr);
    session.run(provider->getDetailsForRoute(
        app, *route,
        [&](bool result, bool aborted, bool needsAquisition) {
            done = true;
            ok = result;
            userAborted = aborted;
            if (result && needsAquisition) fmt::print(stderr, "Route needs aquisition\n");
        },
        false,
        [progress](int percentage) {
            if (progress) progress->SetValue(static_cast<float>(percentage) / 100.0f);
        },
        user.get(),
        [declined](std::int64_t bytes, std::function<void(bool)> proceed) {
            if (bytes <= 0) {
                proceed(true);
                return;
            }
            PopupController::populateConfirmCancel(
                PopupType::MessageConfirmCancel, fmt::format("Download grootte: {} MB", Terminal::megabytes(bytes)),
                [declined, proceed](bool go) {
                    *declined = !go;
                    proceed(go);
                });
        }));
    session.presenter().present();
    PopupController::cancel();
    Terminal::progressDone();
    if (*declined) return fail("download declined");
    if (!done) return fail("the download did not end in time");
    if (!ok || userAborted) return fail("the download failed (see the log above)");
    if (!route->isCached()) return fail("the download ended but the route is not complete on the device");
    return true;
}

std::unique_ptr<QuonSession> Commands::openedSession(int* status) {
    Opened opened = open();
    if (status) *status = opened.status;
    if (opened.status != EXIT_OK) return nullptr;
    return std::move(opened.session);
}

std::shared_ptr<RouteObject> Commands::routeById(QuonContainer& container, int routeId) {
    return findRoute(container, routeId);
}

int Commands::download(int routeId, bool yes) {
    Opened opened = open();
    if (opened.status != EXIT_OK) return opened.status;
    std::string reason;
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
