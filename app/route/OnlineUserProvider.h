#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/route/AbstractUserProvider.h"
#include "engine/core/Component.h"

namespace engine {
class WebRequest;
}

// Accounts on the route server. User input is percent-encoded into the request URLs; the
// login and registration URLs carry the password and are never logged, and of a login or
// registration reply only the user record it reads as is logged or stored.
//
// A login that the server accepted is stored at once, then the themes and routes are
// loaded again for the user through the current route provider and the user's acquired
// routes are fetched; the login routine ends without waiting for that last fetch, whose
// end logs the user in (container.u, LoggedInEvent) and calls back.
class OnlineUserProvider : public engine::ComponentOf<OnlineUserProvider, AbstractUserProvider> {
public:
    engine::Routine attemptLogin(std::string email, std::string password, FailedHandler failedHandler,
                                 ResultHandler successHandler) override;
    engine::Routine attemptRegistration(std::string email, std::string password, std::string password_confirmation,
                                        bool isFacebook, FailedHandler failedHandler,
                                        RegisteredHandler successHandler) override;
    engine::Routine attemptPasswordReset(std::string email, ResultHandler handler) override;

private:
    // The rest of a login once the server accepted it.
    engine::Routine reloadForUser(std::shared_ptr<User> user, FailedHandler failedHandler,
                                  ResultHandler successHandler);
    // The failure text of an error reply: the server's message, else "Generic"; "connectivity"
    // when no reply came.
    static std::string failureText(const engine::WebRequest& request, std::string_view what);
};
