#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Uri.h"
#include "engine/web/WebRequest.h"
#include "networkingcore/AWSIdentity.h"
#include "networkingcore/IProvideBytes.h"
#include "networkingcore/JobState.h"
#include "networkingcore/StreamDirection.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

// One unit of transfer work of a batch: HEAD requests that count the bytes, content
// requests of one kind, their percentages and the job's outcome. Jobs are held through
// std::shared_ptr (their routines keep them alive while requests run) and used once.
// Everything runs on the main thread; the routines run on the manager component.
class Job : public Interfaces::IProvideBytes, public std::enable_shared_from_this<Job> {
public:
    using ResultCallback = std::function<void(Job& job, bool success)>;
    using ProgressCallback = std::function<void(Job& job, int percent)>;
    using RequestList = std::vector<std::shared_ptr<engine::WebRequest>>;

    // The setting naming the storage service's domain: requests to that host or to one of
    // its subdomains are signed when an identity is at hand.
    static constexpr std::string_view STORAGE_DOMAIN_SETTING = "storage.domain";
    static constexpr std::string_view STORAGE_DOMAIN_DEFAULT = "amazonaws.com";
    static std::string StorageDomain();
    // Whether the URL's host is the storage domain or ends with "." + the domain (host and
    // port when the domain names a port).
    static bool IsStorageHost(const engine::Uri& url, std::string_view domain);

    ~Job() override = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Counts the bytes to transfer with the HEAD requests; reports exactly once.
    void GetBytes(BytesCallback callback) override;
    // Signs and starts the content requests; a job without any finishes as a success at once.
    void Send();
    // Cancels every request that is still running. Calls no callback.
    void abort();

    void OverrideAWSIdentity(std::shared_ptr<AWSUtilities::AWSIdentity> identity);
    // Adds to the byte count; false (the count unchanged, a log line) when the sum would
    // not fit, as a hostile Content-Length near 2^63 would make it.
    bool AppendByteCount(std::int64_t bytes);
    // sum += bytes unless that overflows; false then, and sum stays as it was.
    static bool AddBytes(std::int64_t& sum, std::int64_t bytes);
    // The batch replaces the job's own progress callback with its handler.
    void SetProgressCallback(ProgressCallback callback) { m_ProgressCallback = std::move(callback); }

    bool isDone() const { return m_JobState == JobState::Finished; }
    bool isFaulty() const { return m_Faulty; }
    bool isAborted() const { return m_Aborted; }
    // The files the server answered with an HTTP error status (or gave a URL for that is not
    // http or https), by masked URL: a fault of the content, not of the network.
    const std::vector<std::string>& missingFiles() const { return m_MissingFiles; }
    // Faulty only because files are missing: nothing was aborted and nothing else failed.
    bool isMissingFilesOnly() const { return m_Faulty && !m_Aborted && !m_OtherFaults; }
    JobState getState() const { return m_JobState; }
    std::int64_t getByteCount() const { return m_ByteCount; }
    engine::Component* GetManager() const { return m_Manager.get(); }
    const RequestList& GetHeadRequests() const { return m_HeadRequests; }
    const RequestList& GetContentRequests() const { return m_ContentRequests; }
    std::uint64_t getDownloadedBytes() const;
    std::uint64_t getUploadedBytes() const;

    // A transferred fraction as a whole percentage: the float is first taken to a decimal of
    // 7 significant digits, as the stored figures always were, so 0.29 gives 29 (float
    // arithmetic alone gives 28). Negative and non-finite fractions give 0.
    static int PercentOf(float fraction);

protected:
    Job(engine::Component* manager, StreamDirection direction, ResultCallback result, ProgressCallback progress);

    // Starts one routine per content request on the manager.
    virtual void dispathContent() = 0;
    // Body hash of an upload for its signature; the kinds that upload override it.
    virtual std::string uploadBodyHash(const engine::WebRequest& request) const;

    // Counts a finished content request; the result is reported once, when the last one is
    // in or as soon as the job was aborted. A failure does not end the others by itself.
    void completedHandler(const engine::WebRequest* request, bool success);
    // Logs the failed request with its masked URL and error and completes it as failed. An
    // HTTP error status makes that file missing and the others go on; a broken connection
    // aborts the job (the network is gone); anything else is a fault of that file only.
    void requestFailed(const engine::WebRequest& request);
    // A URL of the job that is not fetched (see Extensions::IsServerUrl): a missing file.
    void addMissingFile(std::string_view url);
    // A failed write of the job's own records (a stored reply, a stamp): logs why and
    // completes the request as failed.
    void storeFailed(const engine::WebRequest& request, std::string_view what);
    void accumulateProgress(const engine::WebRequest& request, std::uint64_t bytes);
    void accumulateBytes(std::int64_t bytes, const BytesCallback& callback);
    void dispatchHead();
    void signRequests(const RequestList& list);

    // Downloads into the file through a temporary file of the engine's, which replaces the
    // file only when the transfer succeeded, reporting progress at the end of each frame. A
    // failure or an abort removes only the temporary file: the old file and its stamps stay.
    // A failure completes the request (see requestFailed); *succeeded tells the caller
    // whether to finish it as a success.
    static engine::Routine downloadToFile(std::shared_ptr<Job> self, std::shared_ptr<engine::WebRequest> request,
                                          std::filesystem::path file, std::shared_ptr<bool> succeeded);
    // Sets the headers on a request; a header the request refuses is skipped with a warning.
    static void setHeaders(engine::WebRequest& request, const std::vector<std::pair<std::string, std::string>>& headers);
    // Starts the routine made for each content request on the manager, in order, until the
    // job is aborted; nothing (but an error line) when the manager is gone.
    void dispatchEach(const std::function<engine::Routine(const std::shared_ptr<engine::WebRequest>&)>& routineFor);

    engine::Ref<engine::Component> m_Manager;
    RequestList m_HeadRequests;
    RequestList m_ContentRequests;
    JobState m_JobState = JobState::Initial;
    std::int64_t m_ByteCount = 0;
    int m_HeadCount = 0;
    int m_ContentCount = 0;
    int m_LastReportedPercentage = 0;
    std::optional<std::uint64_t> m_ProgressFrame;  // the frame whose sum was taken last
    bool m_Faulty = false;
    bool m_Aborted = false;
    bool m_OtherFaults = false;
    bool m_ResultReported = false;
    std::vector<std::string> m_MissingFiles;
    ResultCallback m_ResultCallback;
    ProgressCallback m_ProgressCallback;
    std::shared_ptr<AWSUtilities::AWSIdentity> m_OverrideAWSIdentity;
    StreamDirection m_Direction;

private:
    static engine::Routine headRoutine(std::shared_ptr<Job> self, std::shared_ptr<engine::WebRequest> request,
                                       BytesCallback callback);
    // Whether the HEAD requests (byte counting) or the content requests (sending) are signed.
    bool signsHeadRequests() const;
    bool signsContentRequests() const;
    void failByteCount(const BytesCallback& callback);

    bool bytesReported_ = false;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
