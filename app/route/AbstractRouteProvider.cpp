/*
 * Holds helpers for route providers: server settings, the user id as request text, deletion of a
 * route's dependencies and the filling of translations. They keep no state of their own; the
 * settings live in the shared store.
 */
#include "app/route/AbstractRouteProvider.h"

#include "app/route/OptionalFeature.h"
#include "app/route/QuonApp.h"
#include "app/route/RouteObject.h"
#include "app/route/User.h"
#include "engine/settings/Settings.h"
#include "platform/l10n/LanguageSource.h"

std::string AbstractRouteProvider::apiUrl() {
    return engine::Settings::shared().getOr(API_URL_SETTING, "");
}

std::string AbstractRouteProvider::accessToken() {
    auto& settings = engine::Settings::shared();
    // Registered at every read: clearing the settings must not lose the default.
    settings.setDefault(ACCESS_TOKEN_SETTING, ACCESS_TOKEN_DEFAULT);
    return settings.getOr(ACCESS_TOKEN_SETTING, ACCESS_TOKEN_DEFAULT);
}

// Disabled accounts come first, so the app's default user then wins even over a given user.
// Otherwise a null user or id 0 gives empty text, and id 12 gives "12".
std::string AbstractRouteProvider::userIdText(const QuonApp& app, const User* u) {
    if (app.HasFeature(OptionalFeature::DISABLED_ACCOUNTS)) return std::to_string(app.default_user);
    if (u && u->userid != 0) return std::to_string(u->userid);
    return {};
}

void AbstractRouteProvider::deleteRouteDependencies(RouteObject& r, std::function<void()> onComplete) {
    r.Delete();
    // Called before this method returns, once Delete is done.
    if (onComplete) onComplete();
}

void AbstractRouteProvider::addDataToSource(platform::LanguageSource& languageSource, int languageIndex,
                                            const std::map<std::string, std::string>& dict) {
    for (const auto& [term, text] : dict) {
        platform::TermData* data = languageSource.findTerm(term);
        // An unknown term is added first; for a known one only the text at languageIndex is set.
        if (!data) data = &languageSource.addTerm(term);
        data->setText(languageIndex, text);
    }
}
