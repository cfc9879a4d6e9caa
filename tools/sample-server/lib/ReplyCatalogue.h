#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/sample-server/lib/SampleContent.h"

namespace sampleserver {

// Every reply of the route server and the apps/projects API that does not depend on an
// account, printed once per language when the server starts: the content with its texts
// picked for the language and its placeholders filled with the server's own URLs. Requests
// then only look a reply up, so the catalogue is read-only and shared by all HTTP threads.
class ReplyCatalogue {
public:
    enum class Kind { App, Themes, RoutesForTheme, Startingpoint, PoisForRoute, Navpoints, Ar, AppPois, Retailers, Events, Route };

    // storageBase is the bucket service's root URL ending in "/"; hashes maps content
    // package names to their version hashes. Problems with the content (an unknown package
    // name) go to warnings.
    static ReplyCatalogue build(const SampleContent& content, const std::string& storageBase,
                                const std::map<std::string, std::string>& hashes, std::vector<std::string>* warnings);
    // The package hashes of a build manifest file ("m_Keys" / "m_Values[].m_Hash"); empty
    // when the file is missing or unreadable.
    static std::map<std::string, std::string> packageHashes(const std::filesystem::path& manifest);

    // The reply of a kind for a key (bundle identifier or decimal id) in a language; a
    // language the app does not offer gets the app's first one. Null when unknown.
    const std::string* reply(Kind kind, std::string_view key, std::string_view locale) const;

    int appId() const { return appId_; }
    bool hasRoute(int routeId) const { return routeIds_.count(routeId) != 0; }
    const std::string& bucketName() const { return bucketName_; }
    // The folder of the content build inside the bucket, ending in "/".
    const std::string& contentFolder() const { return contentFolder_; }

    // The apps/projects API: the app record under the Base64 form of its identifier, and
    // {"projects": [...]} under the app's id. Null when unknown.
    const std::string* apiApp(std::string_view identifierBase64) const;
    const std::string* apiProjects(int apiAppId) const;

    // Seeds of the account store: (email, username, social, password hash), (code, route id).
    struct SeedAccount {
        std::string email, username, passwordHash;
        bool social = false;
    };
    const std::vector<SeedAccount>& seedAccounts() const { return seedAccounts_; }
    const std::vector<std::pair<std::string, int>>& seedCoupons() const { return seedCoupons_; }

    static std::string base64(std::string_view text);

private:
    std::string localeOf(std::string_view requested) const;
    void put(Kind kind, const std::string& locale, const std::string& key, std::string reply);

    std::unordered_map<std::string, std::string> replies_;
    std::vector<std::string> locales_;
    std::set<int> routeIds_;
    int appId_ = 0;
    std::string bucketName_, contentFolder_;
    std::string apiIdentifierBase64_, apiAppReply_, apiProjectsReply_;
    int apiAppId_ = 0;
    std::vector<SeedAccount> seedAccounts_;
    std::vector<std::pair<std::string, int>> seedCoupons_;
};

}  // namespace sampleserver
