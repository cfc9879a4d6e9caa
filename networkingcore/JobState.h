#pragma once

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// Where a job is in its life. CalculatingBytes and RequestingPermission are kept for the
// stored numbering; permission is asked for a whole batch, never per job.
enum class JobState {
    Initial = 0,
    CalculatingBytes = 1,
    RequestingPermission = 2,
    Downloading = 3,
    Finished = 4,
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
