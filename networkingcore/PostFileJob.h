#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "networkingcore/Job.h"
#include "networkingcore/UploadDefinition.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Uploads whole files with one PUT each; the byte count is the files' sizes. A file that
// cannot be read fails its upload instead of sending an empty body.
class PostFileJob : public Job {
public:
    using HeaderList = std::map<std::string, std::string>;

    static constexpr const char* AWS_S3_REGION = "eu-west-1";

    // The two header lists are accepted and not used.
    PostFileJob(engine::Component* manager, const std::vector<DownloadManagement::Classes::UploadDefinition>& urilist,
                ResultCallback result = nullptr, ProgressCallback progress = nullptr,
                const HeaderList& customHeaders = {}, const HeaderList& headHeaders = {});

protected:
    void dispathContent() override;
    std::string uploadBodyHash(const engine::WebRequest& request) const override;

private:
    static engine::Routine transfer(std::shared_ptr<PostFileJob> self, std::shared_ptr<engine::WebRequest> request);

    struct Upload {
        std::string bodyHash;
        std::string unreadable;  // why the file could not be read, or empty
    };
    std::unordered_map<const engine::WebRequest*, Upload> uploads_;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
