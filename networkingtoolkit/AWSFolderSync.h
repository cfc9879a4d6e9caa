#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/Job.h"
#include "networkingtoolkit/FolderSyncReport.h"

namespace RerivavOveda::NetworkingToolkit::AWSUtilities {

// Mirrors one folder of a storage bucket into a local folder. It downloads nothing itself:
// it lists the bucket (through the preference store, one page after the other), decides
// which objects under the folder are new or changed since their download stamp, and hands
// back the one download job for the caller to run in a batch. Local files whose objects
// are gone are left alone.
class AWSFolderSync : public engine::ComponentOf<AWSFolderSync> {
public:
    using JobList = std::vector<std::shared_ptr<NetworkingCore::DownloadManagement::Jobs::Job>>;
    using CompleteCallback = std::function<void(bool success, JobList jobs)>;

    static constexpr const char* LOG_TAG = "[AWSFolderSync]";
    static inline std::string AWS_S3_REGION = "eu-west-1";

    // Lists the bucket and decides; onComplete(false, {}) when a page could not be fetched
    // or read, else onComplete(true, nothing or the one StreamToStorageJob, overwriting).
    // A report, when given, is filled as the objects are decided; it must outlive the routine.
    engine::Routine GenerateJobsForFolderSync(std::string bucketname, std::string key, std::filesystem::path targetDirectory,
                                              CompleteCallback onComplete, FolderSyncReport* report = nullptr);

    // "" for no region or "us-east-1" (any case), else "-" + the region.
    static std::string RegionPart();
    // "http://" + bucket + ".s3" + region part + "." + the storage domain setting + "/"
    static std::string BucketUrl(const std::string& bucketname);
    // The URL of an object: the bucket URL + its key encoded segment by segment.
    static std::string ObjectUrl(const std::string& bucketUrl, const std::string& objectKey);
    // A key as it may be logged: control characters escaped as \xNN.
    static std::string Printable(const std::string& text);

    engine::Ref<NetworkingCore::DownloadManagement::DownloadManager> m_DownloadManager;

protected:
    void start() override;
};

}  // namespace RerivavOveda::NetworkingToolkit::AWSUtilities
