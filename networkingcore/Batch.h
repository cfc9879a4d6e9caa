#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "networkingcore/IProvideBytes.h"
#include "networkingcore/Job.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement {

// A fixed group of jobs that counts its bytes, is sent as a whole and reports one rising
// whole-batch percentage. Held through std::shared_ptr (the jobs report back to it through
// weak references); used once. Main thread only.
class Batch : public Interfaces::IProvideBytes, public std::enable_shared_from_this<Batch> {
public:
    using JobPtr = std::shared_ptr<Jobs::Job>;
    using ProgressCallback = std::function<void(int percent)>;
    using CompletedCallback = std::function<void(bool success, bool aborted)>;

    // Every job enters with weight 0 and progress 0; a job must not be given twice.
    explicit Batch(std::vector<JobPtr> jobs);
    ~Batch() override;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    std::vector<JobPtr> GetJobs() const;
    // Asks every job for its byte count; the callback gets (true, total) once all have
    // reported (never for an empty batch).
    void GetBytes(BytesCallback totalBytes) override;
    // Weighs the jobs by their byte counts and sends them. `completed` is not used.
    void Send(CompletedCallback completed, ProgressCallback progress);
    void Abort();

    bool IsDone() const;
    bool IsAborted() const;
    // True when NO job is faulty: the value the manager reports as its success flag.
    bool IsFaulty() const;

    std::int64_t totalBytes() const { return m_TotalBytes; }
    int lastReportedPercentage() const { return m_LastReportedPercentage; }

private:
    void onJobProgress(const Jobs::Job& job, int percent);

    // In the order given; the float is the job's share of the batch's bytes.
    std::vector<std::pair<JobPtr, float>> m_JobList;
    std::unordered_map<const Jobs::Job*, int> m_JobProgressList;
    std::int64_t m_TotalBytes = 0;
    int m_BytesReceivedCount = 0;
    int m_LastReportedPercentage = 0;
    ProgressCallback progress_;
    bool sent_ = false;
    bool aborted_ = false;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement
