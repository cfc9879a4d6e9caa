#pragma once

#include <memory>
#include <vector>

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {
class Job;
}

// Something that could describe its own downloads as transfer jobs.
class IJobifier {
public:
    using JobList = std::vector<std::shared_ptr<RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job>>;
    virtual ~IJobifier() = default;
    virtual JobList toJobList() = 0;
};
