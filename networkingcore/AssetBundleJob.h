#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/packages/Hash128.h"
#include "networkingcore/Job.h"
#include "networkingcore/UriWrapper.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Brings content packages to the device: into the engine's package cache under their
// version hash, or to the local files that mirror their URLs (with the hash stored under
// URL + "_hashkey"). A package already cached at its version is loaded from the cache
// without counting bytes. To disk, the file replaces the old one only when it arrived
// whole, and the hash is stored after that.
class AssetBundleJob : public Job {
public:
    using PackageList = std::vector<std::pair<NetworkingCore::Classes::UriWrapper, engine::Hash128>>;

    static constexpr const char* HASH_KEY_SUFFIX = "_hashkey";

    AssetBundleJob(engine::Component* manager, const PackageList& urilist, bool overwrite, bool downloadToDisk,
                   ResultCallback result = nullptr, ProgressCallback progress = nullptr);

    const std::map<std::string, engine::Hash128>& fileMapping() const { return m_FileMapping; }
    bool toDisk() const { return m_ToDisk; }

protected:
    void dispathContent() override;

private:
    static engine::Routine toDiskTransfer(std::shared_ptr<AssetBundleJob> self,
                                          std::shared_ptr<engine::WebRequest> request, std::filesystem::path file,
                                          engine::Hash128 hash);
    static engine::Routine toCacheTransfer(std::shared_ptr<AssetBundleJob> self,
                                           std::shared_ptr<engine::WebRequest> request);

    std::map<std::string, engine::Hash128> m_FileMapping;
    bool m_ToDisk = false;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
