#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/accounts/IUserProvider.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/l10n/LanguageSourceComponent.h"

// What every user provider shares: the scene references, the route server settings, the
// account request formats and the stored login, which restoring and logging out need
// without a network.
//
// The stored login is the preference entry under the unfilled login format; it holds the
// user record of the last successful login (only the record's own fields: whatever else a
// server reply carries is not kept), or empty text when nobody is logged in. Passwords are
// never stored or logged.
class AbstractUserProvider : public engine::Component, public IUserProvider {
public:
    // Set in the scene. The container holds the logged-in user (u) and the app record
    // (serverApp); the language source receives the translations when the themes are
    // loaded again after a login; the default translation is the built-in Dutch one (a
    // flat JSON object of term -> text); LoggedInEvent is raised with true after a login
    // or restore and with false after a failed login.
    std::shared_ptr<QuonContainer> container;
    engine::Ref<platform::LanguageSourceComponent> m_LanguageSource;
    std::string m_DefaultTranslation;
    std::shared_ptr<Generics::Events::GameEvent> LoggedInEvent;

    // The route server's settings, the same ones the route providers read.
    static std::string apiUrl() { return AbstractRouteProvider::apiUrl(); }
    static std::string accessToken() { return AbstractRouteProvider::accessToken(); }

    static constexpr std::string_view API_LOGIN = AbstractRouteProvider::API_LOGIN;
    static constexpr std::string_view API_REGISTER = AbstractRouteProvider::API_REGISTER;
    static constexpr std::string_view API_RESET_PASSWORD = AbstractRouteProvider::API_RESET_PASSWORD;
    static constexpr std::string_view API_ROUTES_FOR_USER = AbstractRouteProvider::API_ROUTES_FOR_USER;

    // The key of the stored login: the login format itself, unfilled.
    static constexpr std::string_view STORED_LOGIN_KEY = API_LOGIN;
    // The key under which the route provider keeps the user's routes: the routes-for-user
    // request without the base URL, with this token and the language code in effect
    // (the remembered one before a language is applied).
    static std::string storedUserRoutesKey(int userid);

    void attemptRestoreLogin(ResultHandler onSuccess) override;
    void attemptLogout() override;

protected:
    void raiseLoggedIn(bool loggedIn) const;
};
