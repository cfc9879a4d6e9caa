/*
 * Builds every request URL and storage address from the deployment's settings and the app record.
 * The storage addresses nest: the bucket root is the base of the content root, which is the base
 * of the manifest URL. Nothing is cached here, so a changed setting shows in the next URL built.
 * As replies are stored under the full URL, a changed API root, token or app version also means a
 * different key.
 */
#include "networkingtoolkit/ProjectApi.h"

#include <openssl/evp.h>

#include <fmt/format.h>

#include "engine/settings/Settings.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

std::string ProjectApi::ApiBaseUrl() { return engine::Settings::shared().getOr(API_URL_SETTING, ""); }

std::string ProjectApi::AccessToken() {
    engine::Settings& settings = engine::Settings::shared();
    // The default is registered before the read, and getOr names the same value as its fallback.
    settings.setDefault(ACCESS_TOKEN_SETTING, ACCESS_TOKEN_DEFAULT);
    return settings.getOr(ACCESS_TOKEN_SETTING, ACCESS_TOKEN_DEFAULT);
}

std::string ProjectApi::StorageBase() { return engine::Settings::shared().getOr(STORAGE_BASE_SETTING, ""); }

std::string ProjectApi::GetBundleAsBase(std::string_view identifier) {
    // Each started group of three bytes becomes four characters: 4 bytes give 4 * ((4 + 2) / 3) =
    // 8. EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator
    // and is not part of its size.
    std::string encoded(4 * ((identifier.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                        reinterpret_cast<const unsigned char*>(identifier.data()),
                                        static_cast<int>(identifier.size()));
    // An empty identifier encodes to 0 characters and gives an empty string.
    encoded.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return encoded;
}

std::string ProjectApi::AppUrl(const ApplicationServerConfig& config) {
    return fmt::format("{}{}{}?app_version={}&access_token={}", ApiBaseUrl(), API_APPINFO,
                       GetBundleAsBase(config.m_ApplicationIdentifier), config.m_ApplicationVersion, AccessToken());
}

std::string ProjectApi::ProjectsUrl(const ApplicationServerConfig& config, const JSONObjects::App& app) {
    return fmt::format("{}{}{}/{}?access_token={}", ApiBaseUrl(), API_PROJECTS, app.id, config.m_ApplicationVersion,
                       AccessToken());
}

std::vector<std::pair<std::string, std::string>> ProjectApi::RequestHeaders() {
    return {{"Cache-Control", "max-age=0, no-cache, no-store"}, {"Pragma", "no-cache"}, {"Accept", "application/json"}};
}

engine::Uri ProjectApi::BucketRoot(const JSONObjects::App& app) { return engine::Uri(StorageBase() + app.bucketname + "/"); }

engine::Uri ProjectApi::ContentRoot(const JSONObjects::App& app) {
    // No separator is put after the folder, so content.folder has to bring its own "/": with
    // "builds/" the address ends in "builds/Android/".
    return engine::Uri(fmt::format("{}{}{}/", BucketRoot(app).toString(), app.content.folder, PLATFORM));
}

engine::Uri ProjectApi::BuildManifestUrl(const JSONObjects::App& app) {
    // The platform name appears twice in a row, as folder and as file: ".../Android/Android".
    return engine::Uri(ContentRoot(app).toString() + std::string(PLATFORM));
}

}  // namespace RerivavOveda::NetworkingToolkit::Classes
