#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"

struct User;

// Visitor accounts on the route server: log in, restore the stored login, log out,
// register (also through the social login, whose user id then serves as password) and
// reset a password. The routines run on the main thread and report only through their
// callbacks; any callback may be empty.
class IUserProvider {
public:
    // A failure text: "connectivity", the server's message, "Generic", or one of the
    // reload failures of a login.
    using FailedHandler = std::function<void(const std::string& message)>;
    using ResultHandler = std::function<void(bool success)>;
    using RegisteredHandler = std::function<void(const User& user)>;

    virtual ~IUserProvider() = default;

    // The operations in the order of their slots.

    virtual engine::Routine attemptLogin(std::string email, std::string password, FailedHandler failedHandler,
                                         ResultHandler successHandler) = 0;
    // A plain call: takes the stored login as the logged-in user; no request is made.
    virtual void attemptRestoreLogin(ResultHandler onSuccess) = 0;
    // A plain call: forgets the stored login and the logged-in user.
    virtual void attemptLogout() = 0;
    virtual engine::Routine attemptRegistration(std::string email, std::string password,
                                                std::string password_confirmation, bool isFacebook,
                                                FailedHandler failedHandler, RegisteredHandler successHandler) = 0;
    virtual engine::Routine attemptPasswordReset(std::string email, ResultHandler handler) = 0;
};
