#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/route/accounts/IUserProvider.h"
#include "app/shared/GameEvent.h"
#include "engine/core/Routine.h"

class QuonApp;
class QuonContainer;
struct User;

namespace engine {
class Component;
class WebRequest;
}  // namespace engine

namespace platform {
class LanguageSource;
}

// The account routines on the route server, shared by the user provider and the app
// manager, which differ only in where they take their inputs from. User input is
// percent-encoded into the request URLs; the login and registration URLs carry the password
// and are never logged, and of a login or registration reply only the user record it reads
// as is logged or stored; of an error reply only its message.
//
// A login that the server accepted is stored at once, then the themes and routes are loaded
// again for the user into a copy of the app record, handed to replaceApp once both loads
// succeeded, and the user's acquired routes are fetched on the owner's time: the login
// routine ends without waiting for that fetch, whose end logs the user in (container.u,
// loggedInEvent) and calls back.
class UserAccounts {
public:
    using FailedHandler = IUserProvider::FailedHandler;
    using ResultHandler = IUserProvider::ResultHandler;
    using RegisteredHandler = IUserProvider::RegisteredHandler;

    struct Inputs {
        // The app record whose id the requests carry and that a login reloads, asked for when
        // needed (a start-up may replace it meanwhile); may give none.
        std::function<std::shared_ptr<QuonApp>()> app;
        // Receives the translations of a login's reload; must outlive the routine.
        platform::LanguageSource* languageSource = nullptr;
        std::string defaultTranslation;
        std::shared_ptr<QuonContainer> container;
        std::shared_ptr<Generics::Events::GameEvent> loggedInEvent;
        // Takes the reloaded record in place of the old one.
        std::function<void(std::shared_ptr<QuonApp>)> replaceApp;
        // Runs the user-routes fetch that outlives the login routine.
        engine::Component* owner = nullptr;
    };

    static engine::Routine login(Inputs in, std::string email, std::string password, FailedHandler failedHandler,
                                 ResultHandler successHandler);
    static engine::Routine registration(Inputs in, std::string email, std::string password,
                                        std::string password_confirmation, bool isFacebook,
                                        FailedHandler failedHandler, RegisteredHandler successHandler);
    static engine::Routine passwordReset(Inputs in, std::string email, ResultHandler handler);

private:
    // The rest of a login once the server accepted it.
    static engine::Routine reloadForUser(Inputs in, std::shared_ptr<User> user, FailedHandler failedHandler,
                                         ResultHandler successHandler);
    // The failure text of an error reply: the server's message, else "Generic"; "connectivity"
    // when no reply came.
    static std::string failureText(const engine::WebRequest& request, std::string_view what);
    static void raiseLoggedIn(const Inputs& in, bool loggedIn);
};
