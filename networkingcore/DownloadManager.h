#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "networkingcore/AWSIdentity.h"
#include "networkingcore/Batch.h"
#include "networkingcore/Job.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement {

// Runs batches of transfer jobs. Lives on an object kept for the whole run; the jobs run
// their routines on it. With an identity set, requests to the storage service are signed.
class DownloadManager : public engine::ComponentOf<DownloadManager> {
public:
    using CompletedCallback = std::function<void(bool success, bool aborted)>;
    using ProgressCallback = std::function<void(int percent)>;
    using ConfirmCallback = std::function<void(bool confirmed)>;
    using BytesNeededCallback = std::function<void(std::int64_t totalBytes, ConfirmCallback confirm)>;

    DownloadManager() = default;
    DownloadManager(const DownloadManager& other);

    // The routine of one batch; run it on any component. It counts the bytes, offers the
    // total to bytesNeeded (when given) and sends on confirm(true) or aborts on
    // confirm(false) — only the first answer counts —, waits until every job has finished
    // and then calls completed(no job faulty, some job aborted). Any callback may be null.
    engine::Routine yieldBatch(std::vector<std::shared_ptr<Jobs::Job>> jobList, CompletedCallback completed,
                               ProgressCallback progress, BytesNeededCallback bytesNeeded);
    // Aborts every active batch; their routines then report completion with aborted true.
    void Abort();

    bool IsAWSEnabled() const { return m_AWSIdentity != nullptr; }
    std::shared_ptr<AWSUtilities::AWSIdentity> GetAWSIdentity() const { return m_AWSIdentity; }

    const std::vector<std::shared_ptr<Batch>>& activeBatches() const { return m_ActiveBatches; }

    std::vector<std::shared_ptr<Batch>> m_ActiveBatches;
    std::shared_ptr<AWSUtilities::AWSIdentity> m_AWSIdentity;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement
