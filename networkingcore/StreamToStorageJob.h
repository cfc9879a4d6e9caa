#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "networkingcore/Job.h"
#include "networkingcore/UriWrapper.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Downloads files to local files chosen by the caller: HEAD + GET for each file that is
// missing, stale (older download stamp than the wrapper's last_updated) or forced.
// The body goes to "<file>.part" and replaces the file only when the transfer succeeded;
// the stamps are written after that, so a file under its own name is always complete.
class StreamToStorageJob : public Job {
public:
    using FileList = std::vector<std::pair<std::filesystem::path, NetworkingCore::Classes::UriWrapper>>;
    using HeaderList = std::map<std::string, std::string>;

    StreamToStorageJob(engine::Component* manager, const FileList& urilist, bool m_Overwrite,
                       ResultCallback result = nullptr, ProgressCallback progress = nullptr,
                       const HeaderList& customHeaders = {}, const HeaderList& headHeaders = {});

    // The file each content request writes.
    const std::unordered_map<const engine::WebRequest*, std::filesystem::path>& requestToFileMapping() const {
        return m_RequestToFileMapping;
    }

    // The preference key of a file's download stamp: its full path.
    static std::string FullPathOf(const std::filesystem::path& file);

protected:
    void dispathContent() override;

private:
    static engine::Routine transfer(std::shared_ptr<StreamToStorageJob> self,
                                    std::shared_ptr<engine::WebRequest> request, std::filesystem::path file);

    std::unordered_map<const engine::WebRequest*, std::filesystem::path> m_RequestToFileMapping;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
