#pragma once

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Which byte counter of a job's requests its percentages follow.
enum class StreamDirection {
    Upstream = 0,
    DownStream = 1,
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
