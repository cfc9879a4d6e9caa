#include "app/route/accounts/UserAccounts.h"

#include <map>
#include <optional>
#include <utility>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/providers/BatchResult.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/QuonException.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/User.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/web/WebRequest.h"
#include "platform/l10n/LanguageSource.h"

namespace {

using ARP = AbstractRouteProvider;

std::string encoded(std::string_view value) { return engine::Uri::escapeDataString(value); }

std::shared_ptr<QuonApp> appOf(const UserAccounts::Inputs& in) { return in.app ? in.app() : nullptr; }

int appIdOf(const UserAccounts::Inputs& in) {
    const std::shared_ptr<QuonApp> app = appOf(in);
    return app ? app->id : 0;
}

// The provider of this step: callers ask the factory anew at every step.
IRouteProvider* currentRouteProvider() {
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    return factory ? factory->Provider() : nullptr;
}

// The reload fetches themes and routes but not the starting points, which the start-up
// loaded into the earlier record: each reloaded route takes the one of its group there (by
// startingpoint_id; a derived one only from the same route).
void keepStartingPoints(const QuonApp& earlier, QuonApp& reloaded) {
    std::map<int, const Startingpoint*> shared;
    std::map<int, const Startingpoint*> derived;
    for (const Theme& theme : earlier.themes) {
        for (const RouteObject& route : theme.routes) {
            if (!route.route.hasStartingpoint) continue;
            const int group = route.route.startingpoint_id;
            if (group == 0) derived.emplace(route.id, &route.route.startingpoint);
            else shared.emplace(group, &route.route.startingpoint);
        }
    }
    for (Theme& theme : reloaded.themes) {
        for (RouteObject& route : theme.routes) {
            const int group = route.route.startingpoint_id;
            const auto& points = group == 0 ? derived : shared;
            auto found = points.find(group == 0 ? route.id : group);
            if (found != points.end()) route.route.setStartingpoint(*found->second);
        }
    }
}

}  // namespace

void UserAccounts::raiseLoggedIn(const Inputs& in, bool loggedIn) {
    if (in.loggedInEvent) in.loggedInEvent->RaiseWithBoolean(loggedIn);
}

std::string UserAccounts::failureText(const engine::WebRequest& request, std::string_view what) {
    if (request.result() != engine::WebRequestResult::ProtocolError) {
        engine::Log::info(std::string(what) + " failed: no reply from the server");
        return "connectivity";
    }
    // Only the error record's message is logged: a body that is not one might echo the
    // request, password included.
    const std::string status = std::to_string(request.responseCode());
    auto error = engine::JsonUtility::FromJson<QuonException>(request.text());
    if (error && !error->message.empty()) {
        engine::Log::info(std::string(what) + " refused (" + status + "): " + error->message);
        return error->message;
    }
    engine::Log::info(std::string(what) + " refused (" + status + ") without an error record");
    return "Generic";
}

engine::Routine UserAccounts::login(Inputs in, std::string email, std::string password, FailedHandler failedHandler,
                                    ResultHandler successHandler) {
    auto request = engine::WebRequest::get(
        ARP::requestUrl(ARP::API_LOGIN, encoded(email), encoded(password), appIdOf(in), ARP::accessToken()));
    request->send();
    co_await request;

    std::optional<User> user;
    std::string failure;
    if (request->result() != engine::WebRequestResult::Success) {
        failure = failureText(*request, "Login");
    } else if (!(user = engine::JsonUtility::FromJson<User>(request->text()))) {
        engine::Log::info("Login failed: the reply is not a user record");
        failure = "Generic";
    }
    if (!user) {
        if (failedHandler) failedHandler(failure);
        raiseLoggedIn(in, false);
        co_return;
    }

    // Stored before the reloads: a login the server accepted is restored at the next start
    // even when a reload below fails.
    const std::string record = engine::JsonUtility::ToJson(*user);
    engine::Preferences::current().setString(std::string(ARP::API_LOGIN), record);
    engine::Log::warning("User logged in: " + record);
    co_await reloadForUser(std::move(in), std::make_shared<User>(std::move(*user)), std::move(failedHandler),
                           std::move(successHandler));
}

engine::Routine UserAccounts::reloadForUser(Inputs in, std::shared_ptr<User> user, FailedHandler failedHandler,
                                            ResultHandler successHandler) {
    auto fail = [&](const char* message) {
        if (failedHandler) failedHandler(message);
    };
    const std::shared_ptr<QuonApp> current = appOf(in);
    if (!current || !in.languageSource) {
        engine::Log::error("Cannot reload after login: no app record or language source is set");
        fail("Error loading themes");
        co_return;
    }

    // The reloads go into a copy that replaces the record once complete: the container
    // hands out routes that point into the current record, which must keep its shape while
    // they are on show.
    const auto app = std::make_shared<QuonApp>(*current);
    BatchResult themes;
    if (IRouteProvider* provider = currentRouteProvider()) {
        co_await provider->getThemesAndTranslations(*app, *in.languageSource, in.defaultTranslation,
                                                    themes.record(), user.get());
    }
    if (!themes.succeeded()) {
        fail("Error loading themes");
        co_return;
    }

    BatchResult routes;
    if (IRouteProvider* provider = currentRouteProvider()) co_await provider->getRoutes(*app, routes.record(), user.get());
    if (!routes.ok) {
        fail("Error loading routes");
        co_return;
    }

    keepStartingPoints(*current, *app);
    if (in.replaceApp) in.replaceApp(app);

    // The user's routes are fetched on the owner's time: the login routine ends now. The
    // callback keeps the user alive for as long as the fetch runs.
    auto fetched = [container = in.container, event = in.loggedInEvent, user, failedHandler,
                    successHandler](bool o, bool a) {
        const bool ok = o && !a;
        if (ok) {
            engine::Log::warning("User routes fetched: " + std::to_string(user->routes.size()));
            if (container) container->setUser(user);
        }
        if (event) event->RaiseWithBoolean(ok);
        if (ok && successHandler) successHandler(true);
        if (!ok && failedHandler) failedHandler("Couldn't fetch user routes");
    };
    IRouteProvider* provider = currentRouteProvider();
    if (!provider || !in.owner) {
        fetched(false, false);
        co_return;
    }
    in.owner->startRoutine(provider->getRoutesForUser(*user, std::move(fetched)));
}

engine::Routine UserAccounts::registration(Inputs in, std::string email, std::string password,
                                           std::string password_confirmation, bool isFacebook,
                                           FailedHandler failedHandler, RegisteredHandler successHandler) {
    auto request = engine::WebRequest::get(ARP::requestUrl(ARP::API_REGISTER, encoded(email), encoded(password),
                                                           encoded(password_confirmation), "", appIdOf(in),
                                                           ARP::accessToken(), isFacebook ? "true" : "false"));
    request->send();
    co_await request;

    if (request->result() == engine::WebRequestResult::Success) {
        if (auto user = engine::JsonUtility::FromJson<User>(request->text())) {
            engine::Log::info("Registered: " + engine::JsonUtility::ToJson(*user));
            if (successHandler) successHandler(*user);
            co_return;
        }
        engine::Log::info("Registration failed: the reply is not a user record");
        if (!isFacebook && failedHandler) failedHandler("Generic");
        co_return;
    }
    if (isFacebook) {
        // 400: the account exists already, and the login that follows will find it. Any
        // other failure reports nothing.
        const bool exists =
            request->result() == engine::WebRequestResult::ProtocolError && request->responseCode() == 400;
        failureText(*request, "Social registration");
        if (exists && successHandler) successHandler(User{});
        co_return;
    }
    const std::string failure = failureText(*request, "Registration");
    if (failedHandler) failedHandler(failure);
}

engine::Routine UserAccounts::passwordReset(Inputs in, std::string email, ResultHandler handler) {
    auto request = engine::WebRequest::get(
        ARP::requestUrl(ARP::API_RESET_PASSWORD, encoded(email), appIdOf(in), ARP::accessToken()));
    request->send();
    co_await request;
    engine::Log::info("Password reset: " + request->text());
    if (handler) handler(request->result() == engine::WebRequestResult::Success);
}
