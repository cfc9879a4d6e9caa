#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/route/providers/IRouteProvider.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class QuonContainer;
struct RouteDetails;
struct ThemeDetails;

namespace RerivavOveda::NetworkingCore::DownloadManagement {
class DownloadManager;
}
namespace RerivavOveda::NetworkingToolkit::Facades {
class CachingFacade;
}

// What the online and the offline provider share: the scene references, the route server
// settings, the request formats (the stored replies are keyed by the URLs built from
// them, so both providers must build them alike) and the two operations that do not
// depend on the network.
class AbstractRouteProvider : public engine::Component, public IRouteProvider {
public:
    // Runs every download batch of the provider; set in the scene.
    engine::Ref<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager> m_DownloadManager;
    // Tells which files of a record still need downloading; set in the scene.
    engine::Ref<RerivavOveda::NetworkingToolkit::Facades::CachingFacade> m_CachingFacade;
    // The app state; a route delete keeps what the routes of its app record still need.
    // Set in the scene.
    std::shared_ptr<QuonContainer> container;

    // Settings of the deployment. The base URL's path ends in "/v2/"; there is no built-in
    // server address.
    static constexpr std::string_view API_URL_SETTING = "route.api_url";
    static constexpr std::string_view ACCESS_TOKEN_SETTING = "route.access_token";
    // The built-in access token, kept only as the setting's default: a deployment sets its
    // own in the settings file, QUON_ROUTE_ACCESS_TOKEN or on the command line.
    static constexpr std::string_view ACCESS_TOKEN_DEFAULT = "5e2a8c1f7b3d9e6a0c4f2b8d1e7a3c95";

    // Read anew at each call, so a changed setting applies to the next request.
    static std::string apiUrl();
    static std::string accessToken();

    // Request formats: apiUrl() followed by the format, placeholders filled in the order of
    // their numbers.
    static constexpr std::string_view API_GET_APP = "appid?access_token={0}&bundle_id={1}&locale={2}";
    static constexpr std::string_view API_GET_THEMES = "themesforapp?access_token={0}&app_id={1}&locale={2}&user_id={3}";
    static constexpr std::string_view API_ROUTES_FOR_THEME =
        "routesfortheme?access_token={0}&theme_id={1}&locale={2}&user_id={3}";
    static constexpr std::string_view API_GET_STARTINGPOINT = "getstartingpoint?access_token={0}&id={1}&locale={2}";
    static constexpr std::string_view API_POIS_FOR_ROUTE = "poisforroute?access_token={0}&route_id={1}&locale={2}";
    static constexpr std::string_view API_NAVS_FOR_ROUTE = "navpointsforroute?access_token={0}&route_id={1}&locale={2}";
    static constexpr std::string_view API_AR_FOR_POI = "getar?access_token={0}&route_poi_id={1}&locale={2}";
    static constexpr std::string_view API_POIS_FOR_APP = "poisforapp?access_token={0}&app_id={1}&locale={2}";
    static constexpr std::string_view API_RETAILERS_FOR_APP = "retailersforapp?access_token={0}&app_id={1}&locale={2}";
    // The app id comes first in this one.
    static constexpr std::string_view API_EVENTS_FOR_APP = "eventsforapp?app_id={0}&access_token={1}&locale={2}";
    static constexpr std::string_view API_ROUTES_FOR_USER = "routesforuser?access_token={0}&user_id={1}&locale={2}";
    static constexpr std::string_view API_AQUIRE_ROUTE =
        "createuserroute?access_token={0}&app_id={1}&user_id={2}&route_id={3}";
    static constexpr std::string_view API_CONSUME_COUPON = "usecoupon?code={0}&route_id={1}&user_id={2}&access_token={3}";
    // A POST; its form carries the single field "routeid".
    static constexpr std::string_view API_DOWNLOAD_HIT = "downloadhit?routeid={0}&access_token={1}";
    static constexpr std::string_view API_LOGIN =
        "login?user[email]={0}&user[password]={1}&user[app_id]={2}&access_token={3}";
    // Placeholder 6 stands before 4 and 5.
    static constexpr std::string_view API_REGISTER =
        "register?user[email]={0}&user[password]={1}&user[password_confirmation]={2}&user[username]={3}"
        "&user[facebook]={6}&user[app_id]={4}&access_token={5}";
    static constexpr std::string_view API_RESET_PASSWORD = "resetpassword?email={0}&app_id={1}&access_token={2}";

    // The format with its placeholders filled ({0} is the first value); numbers in plain
    // decimal. Values go in as given: callers encode user-typed ones first.
    template <class... Args>
    static std::string formatRequest(std::string_view format, const Args&... values) {
        return fmt::format(fmt::runtime(format), values...);
    }
    // apiUrl() followed by the filled format.
    template <class... Args>
    static std::string requestUrl(std::string_view format, const Args&... values) {
        return apiUrl() + formatRequest(format, values...);
    }
    // The user id of the themes and routes requests: the app's default user when accounts
    // are disabled, else the given user's id when there is one and it is not 0, else empty.
    static std::string userIdText(const QuonApp& app, const User* u);

    // A route without bounds of its own (0 or not-a-number) takes the theme's, and then the
    // theme's zoom limits where its own are 0.
    static void applyThemeBounds(const ThemeDetails& theme, RouteDetails& route);

    // Deletes the route's local files but those the container's app still needs (all of
    // them without a container), then calls onComplete (when given).
    void deleteRouteDependencies(RouteObject& r, std::function<void()> onComplete) override;

    // Loads translations: each term of dict that the source lacks is added, then its text
    // for the language at languageIndex becomes dict's text.
    static void addDataToSource(platform::LanguageSource& languageSource, int languageIndex,
                                const std::map<std::string, std::string>& dict);
};
