#include "networkingcore/DownloadManager.h"

#include <algorithm>
#include <optional>

#include "engine/core/Ref.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement {

// A copy shares the identity; running batches stay with the original.
DownloadManager::DownloadManager(const DownloadManager& other)
    : engine::ComponentOf<DownloadManager>(other), m_AWSIdentity(other.m_AWSIdentity) {}

engine::Routine DownloadManager::yieldBatch(std::vector<std::shared_ptr<Jobs::Job>> jobList,
                                            CompletedCallback completed, ProgressCallback progress,
                                            BytesNeededCallback bytesNeeded) {
    // The routine may run on another component and outlive the manager.
    engine::Ref<DownloadManager> self(this);
    auto batch = std::make_shared<Batch>(std::move(jobList));
    m_ActiveBatches.push_back(batch);

    batch->GetBytes([batch, progress, bytesNeeded](bool, std::int64_t total) {
        if (!bytesNeeded) {
            batch->Send(nullptr, progress);
            return;
        }
        auto answered = std::make_shared<bool>(false);
        bytesNeeded(total, [batch, progress, answered](bool confirmed) {
            if (*answered) return;
            *answered = true;
            if (confirmed) {
                batch->Send(nullptr, progress);
            } else {
                batch->Abort();
            }
        });
    });

    // The batch leaves the active list when the routine ends, also when it is stopped while
    // it waits (its host deactivated or destroyed): the jobs may go on, the list forgets it.
    struct Leaving {
        engine::Ref<DownloadManager> manager;
        std::shared_ptr<Batch> batch;
        ~Leaving() {
            if (DownloadManager* m = manager.get()) {
                auto& list = m->m_ActiveBatches;
                list.erase(std::remove(list.begin(), list.end(), batch), list.end());
            }
        }
    };
    std::optional<Leaving> leaving(std::in_place, self, batch);

    // Checked once per frame from the next one on.
    do {
        co_await engine::NextFrame{};
    } while (!batch->IsDone());

    leaving.reset();
    if (completed) completed(batch->IsFaulty(), batch->IsAborted());
}

void DownloadManager::Abort() {
    const auto batches = m_ActiveBatches;
    for (const auto& batch : batches) batch->Abort();
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement
