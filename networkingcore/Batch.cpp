#include "networkingcore/Batch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement {

Batch::Batch(std::vector<JobPtr> jobs) {
    m_JobList.reserve(jobs.size());
    for (auto& job : jobs) {
        m_JobProgressList[job.get()] = 0;
        m_JobList.emplace_back(std::move(job), 0.0f);
    }
}

Batch::~Batch() {
    // The jobs may outlive the batch; their progress must not reach it afterwards.
    if (sent_) {
        for (auto& [job, weight] : m_JobList) job->SetProgressCallback(nullptr);
    }
}

std::vector<Batch::JobPtr> Batch::GetJobs() const {
    std::vector<JobPtr> jobs;
    jobs.reserve(m_JobList.size());
    for (const auto& [job, weight] : m_JobList) jobs.push_back(job);
    return jobs;
}

void Batch::GetBytes(BytesCallback totalBytes) {
    // The total is reported by the last job's report, so an empty batch never reports one;
    // its routine sees it done at the first check.
    if (m_JobList.empty()) return;
    // The jobs' HEAD routines hold the batch until every job has reported.
    auto self = shared_from_this();
    const auto jobs = GetJobs();
    for (const auto& job : jobs) {
        job->GetBytes([self, totalBytes](bool, std::int64_t bytes) {
            // A cancelled batch asks nobody about its size any more.
            if (self->aborted_) return;
            if (!Jobs::Job::AddBytes(self->m_TotalBytes, bytes)) {
                engine::Log::error("The batch's byte count does not fit; the batch is cancelled");
                self->Abort();
                return;
            }
            ++self->m_BytesReceivedCount;
            if (self->m_BytesReceivedCount == static_cast<int>(self->m_JobList.size()) && totalBytes) {
                totalBytes(true, self->m_TotalBytes);
            }
        });
    }
}

void Batch::Send(CompletedCallback, ProgressCallback progress) {
    progress_ = std::move(progress);
    sent_ = true;
    std::weak_ptr<Batch> weak = weak_from_this();
    const auto jobs = m_JobList;
    for (std::size_t i = 0; i < m_JobList.size(); ++i) {
        // A batch of 0 bytes has no shares: nothing moves its percentage.
        m_JobList[i].second = m_TotalBytes > 0 ? static_cast<float>(m_JobList[i].first->getByteCount()) /
                                                     static_cast<float>(m_TotalBytes)
                                               : 0.0f;
    }
    for (const auto& [job, weight] : jobs) {
        job->SetProgressCallback([weak](Jobs::Job& j, int percent) {
            if (auto batch = weak.lock()) batch->onJobProgress(j, percent);
        });
        job->Send();
    }
}

void Batch::onJobProgress(const Jobs::Job& job, int percent) {
    m_JobProgressList[&job] = percent;
    float sum = 0.0f;
    for (const auto& [j, weight] : m_JobList) sum += weight * static_cast<float>(m_JobProgressList[j.get()]);
    // Shares of over-long transfers may pass 100 for a while; far beyond that is clipped.
    const int p = static_cast<int>(std::floor(std::min(sum, 1.0e9f)));
    if (p > m_LastReportedPercentage) {
        m_LastReportedPercentage = p;
        if (progress_) progress_(p);
    }
}

void Batch::Abort() {
    aborted_ = true;
    const auto jobs = GetJobs();
    for (const auto& job : jobs) job->abort();
}

bool Batch::IsDone() const {
    return std::all_of(m_JobList.begin(), m_JobList.end(), [](const auto& entry) { return entry.first->isDone(); });
}

bool Batch::IsAborted() const {
    return std::any_of(m_JobList.begin(), m_JobList.end(), [](const auto& entry) { return entry.first->isAborted(); });
}

bool Batch::IsFaulty() const {
    return std::none_of(m_JobList.begin(), m_JobList.end(), [](const auto& entry) { return entry.first->isFaulty(); });
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement
