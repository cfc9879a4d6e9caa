/*
 * Helpers for route providers: they read the API address and token from the settings, choose the
 * user id for requests, fill in a route's bounds, delete a route's content and write translations.
 * Apart from container they keep no state here and work on the settings and the records passed in.
 */
#include "app/route/providers/AbstractRouteProvider.h"

#include <cmath>

#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteDetails.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/ThemeDetails.h"
#include "app/route/records/User.h"
#include "app/state/QuonContainer.h"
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

std::string AbstractRouteProvider::userIdText(const QuonApp& app, const User* u) {
    // With accounts disabled the app's default user is used even when a user is passed. Otherwise
    // no user, or id 0, gives an empty text.
    if (app.HasFeature(OptionalFeature::DISABLED_ACCOUNTS)) return std::to_string(app.default_user);
    if (u && u->userid != 0) return std::to_string(u->userid);
    return {};
}

void AbstractRouteProvider::applyThemeBounds(const ThemeDetails& theme, RouteDetails& route) {
    // The north bound alone decides: NaN or 0 counts as unset, and all four bounds are then
    // replaced. Zooms are looked at only in that case, and as a pair: min 0 with max 18 takes both
    // from the theme.
    if (!(std::isnan(route.north_bound) || route.north_bound == 0.0f)) return;
    route.north_bound = theme.north_bound;
    route.east_bound = theme.east_bound;
    route.south_bound = theme.south_bound;
    route.west_bound = theme.west_bound;
    if (route.min_zoom == 0 || route.max_zoom == 0) {
        route.max_zoom = theme.max_zoom;
        route.min_zoom = theme.min_zoom;
    }
}

void AbstractRouteProvider::deleteRouteDependencies(RouteObject& r, std::function<void()> onComplete) {
    // Only the container's inline members are used here: app/state builds on this library.
    if (container) r.DeleteKeepingShared(*container->serverApp);
    else r.Delete();
    if (onComplete) onComplete();
}

void AbstractRouteProvider::addDataToSource(platform::LanguageSource& languageSource, int languageIndex,
                                            const std::map<std::string, std::string>& dict) {
    for (const auto& [term, text] : dict) {
        // An existing term is reused, so only its text for languageIndex is set.
        platform::TermData* data = languageSource.findTerm(term);
        if (!data) data = &languageSource.addTerm(term);
        data->setText(languageIndex, text);
    }
}
