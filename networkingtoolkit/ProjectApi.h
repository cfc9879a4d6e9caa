#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Uri.h"
#include "networkingtoolkit/ApplicationServerConfig.h"
#include "networkingtoolkit/App.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

// The apps/projects service's request formats and the content layout of an app's storage
// bucket. Replies are stored under their full request URL and read back by the offline
// side under the same text, so every URL is built here and nowhere else.
class ProjectApi {
public:
    // Settings of the deployment, read anew at every call. The API root ends in "/api" and
    // the storage base (the storage service's regional endpoint) in "/"; neither has a
    // built-in address.
    static constexpr std::string_view API_URL_SETTING = "apps.api_url";
    static constexpr std::string_view ACCESS_TOKEN_SETTING = "apps.access_token";
    static constexpr std::string_view STORAGE_BASE_SETTING = "storage.base_url";
    // The built-in access token, kept only as the setting's default: a deployment sets its
    // own in the settings file, QUON_APPS_ACCESS_TOKEN or on the command line.
    static constexpr std::string_view ACCESS_TOKEN_DEFAULT = "3b7f1d9a5c2e8b4f6a0d3c7e9b1f5a28";

    static constexpr std::string_view API_APPINFO = "/apps/";
    static constexpr std::string_view API_PROJECTS = "/projects/";
    // The content builds' platform folder and the name of their build manifest.
    static constexpr std::string_view PLATFORM = "Android";

    static std::string ApiBaseUrl();
    static std::string AccessToken();
    static std::string StorageBase();

    // Base64 (standard alphabet, padding kept) of the identifier's bytes.
    static std::string GetBundleAsBase(std::string_view identifier);

    // API root + "/apps/" + Base64 identifier + "?app_version=" + version + "&access_token=" + token
    static std::string AppUrl(const ApplicationServerConfig& config);
    // API root + "/projects/" + app id + "/" + version + "?access_token=" + token
    static std::string ProjectsUrl(const ApplicationServerConfig& config, const JSONObjects::App& app);
    // The headers both requests are sent with.
    static std::vector<std::pair<std::string, std::string>> RequestHeaders();

    // storage base + bucketname + "/"
    static engine::Uri BucketRoot(const JSONObjects::App& app);
    // bucket root + content folder + "Android/"
    static engine::Uri ContentRoot(const JSONObjects::App& app);
    // content root + "Android"
    static engine::Uri BuildManifestUrl(const JSONObjects::App& app);
};

}  // namespace RerivavOveda::NetworkingToolkit::Classes
