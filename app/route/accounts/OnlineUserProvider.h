#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/route/accounts/AbstractUserProvider.h"
#include "app/route/accounts/UserAccounts.h"
#include "engine/core/Component.h"

// Accounts on the route server (UserAccounts), with the app record, language source,
// default translation and event set on this provider; a login's reload replaces the
// container's app record.
class OnlineUserProvider : public engine::ComponentOf<OnlineUserProvider, AbstractUserProvider> {
public:
    engine::Routine attemptLogin(std::string email, std::string password, FailedHandler failedHandler,
                                 ResultHandler successHandler) override;
    engine::Routine attemptRegistration(std::string email, std::string password, std::string password_confirmation,
                                        bool isFacebook, FailedHandler failedHandler,
                                        RegisteredHandler successHandler) override;
    engine::Routine attemptPasswordReset(std::string email, ResultHandler handler) override;

private:
    UserAccounts::Inputs accountInputs();
};
