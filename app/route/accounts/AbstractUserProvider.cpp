#include "app/route/accounts/AbstractUserProvider.h"

#include <optional>

#include "app/route/records/RouteHolder.h"
#include "app/route/records/User.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "platform/l10n/Localization.h"

std::string AbstractUserProvider::storedUserRoutesKey(int userid) {
    // A restore at start-up comes before the app applies its language; the routes were
    // stored under the language of the last run, which the localisation remembers.
    return AbstractRouteProvider::formatRequest(API_ROUTES_FOR_USER, accessToken(), userid,
                                                platform::Localization::languageCodeInEffect());
}

void AbstractUserProvider::attemptRestoreLogin(ResultHandler onSuccess) {
    engine::Preferences& prefs = engine::Preferences::current();
    const std::string stored = prefs.getString(std::string(STORED_LOGIN_KEY));
    std::optional<User> user;
    if (!stored.empty()) user = engine::JsonUtility::FromJson<User>(stored);
    if (!user) {
        if (!stored.empty()) engine::Log::error("The stored login does not read as a user");
        if (onSuccess) onSuccess(false);
        return;
    }
    // The user's routes as last fetched in this language; none when the language changed.
    const std::string routes = prefs.getString(storedUserRoutesKey(user->userid));
    if (!routes.empty()) {
        if (auto holder = engine::JsonUtility::FromJson<RouteHolder>(routes)) user->setRoutes(std::move(holder->routes));
    }
    if (container) container->setUser(std::make_shared<User>(std::move(*user)));
    if (onSuccess) onSuccess(true);
    raiseLoggedIn(true);
}

void AbstractUserProvider::attemptLogout() {
    // The stored user routes and other stored replies stay.
    engine::Preferences::current().setString(std::string(STORED_LOGIN_KEY), "");
    if (container) container->setUser(nullptr);
}

void AbstractUserProvider::raiseLoggedIn(bool loggedIn) const {
    if (LoggedInEvent) LoggedInEvent->RaiseWithBoolean(loggedIn);
}
