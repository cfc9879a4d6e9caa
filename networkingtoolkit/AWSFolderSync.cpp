#include "networkingtoolkit/AWSFolderSync.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/culture/DateTimeText.h"
#include "engine/prefs/Preferences.h"
#include "networkingcore/HttpHelpers.h"
#include "networkingcore/ListBucketResult.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "networkingcore/StringExtensions.h"

namespace RerivavOveda::NetworkingToolkit::AWSUtilities {

using NetworkingCore::AWSUtilities::HttpHelpers;
using NetworkingCore::AWSUtilities::ListBucketResult;
using NetworkingCore::AWSUtilities::StringExtensions;
using NetworkingCore::Classes::UriWrapper;
using NetworkingCore::DownloadManagement::Jobs::Job;
using NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob;
using NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;
using Decision = FolderSyncReport::Decision;

namespace {

// The device's directory separator, which ends the folder prefix and marks folder objects.
constexpr char SEPARATOR = '/';

void logError(const std::string& message) { engine::Log::error(fmt::format("{} {}", AWSFolderSync::LOG_TAG, message)); }
void logWarning(const std::string& message) {
    engine::Log::warning(fmt::format("{} {}", AWSFolderSync::LOG_TAG, message));
}

// A bucket name becomes part of a host name: only the characters bucket names may hold,
// so that no name can point the request (and its signature) at another host or path.
bool isBucketName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The path below the local folder for a key's remainder after the folder prefix, or
// nothing when it would leave the folder (".." segments, an absolute remainder such as the
// one of "media//etc/x", which a path join takes as it stands), holds a NUL or names no file.
// Empty and "." segments are refused as well: the request would not reach the object (URL
// clients drop dot segments) and the file would be another key's.
std::optional<std::filesystem::path> relativePathOf(const std::string& remainder) {
    if (remainder.find('\0') != std::string::npos) return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 0;
    while (start <= remainder.size()) {
        std::size_t end = remainder.find(SEPARATOR, start);
        if (end == std::string::npos) end = remainder.size();
        const std::string segment = remainder.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        relative /= segment;
        start = end + 1;
    }
    return relative;
}

std::optional<UriWrapper::DateTime> parseTime(const std::string& text) {
    return engine::DateTimeText::parse(text, engine::Culture::invariant());
}

}  // namespace

void AWSFolderSync::start() { m_DownloadManager = getComponent<NetworkingCore::DownloadManagement::DownloadManager>(); }

std::string AWSFolderSync::RegionPart() {
    if (AWS_S3_REGION.empty() || engine::Strings::equalsIgnoringCase(AWS_S3_REGION, "us-east-1")) return "";
    return "-" + AWS_S3_REGION;
}

std::string AWSFolderSync::BucketUrl(const std::string& bucketname) {
    return "http://" + bucketname + ".s3" + RegionPart() + "." + Job::StorageDomain() + "/";
}

std::string AWSFolderSync::ObjectUrl(const std::string& bucketUrl, const std::string& objectKey) {
    return bucketUrl + HttpHelpers::UrlEncode(objectKey, true);
}

std::string AWSFolderSync::Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

engine::Routine AWSFolderSync::GenerateJobsForFolderSync(std::string bucketname, std::string key,
                                                         std::filesystem::path targetDirectory,
                                                         CompleteCallback onComplete, FolderSyncReport* report) {
    auto finish = [&onComplete](bool success, JobList jobs) {
        if (onComplete) onComplete(success, std::move(jobs));
    };
    if (!isBucketName(bucketname)) {
        logError("Not a bucket name: " + Printable(bucketname));
        finish(false, {});
        co_return;
    }
    const std::string bucketUrl = BucketUrl(bucketname);
    const std::string prefix = key + SEPARATOR;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(targetDirectory, ec).lexically_normal();
    StreamToStorageJob::FileList downloads;

    // A listing page holds at most 1,000 keys: the pages are fetched one after the other,
    // each from the last key of the one before, until one is not truncated or the keys have
    // sorted past the folder. The first page is the bucket URL itself.
    std::string pageUrl = bucketUrl;
    std::string marker;
    while (true) {
        auto manager = m_DownloadManager.get();
        if (!manager) {
            logError("No download manager to list " + bucketUrl);
            finish(false, {});
            co_return;
        }
        bool listed = false;
        // A listing page is XML: stored as text, not held to the JSON rule of replies.
        auto listing = std::make_shared<PlayerPrefsJob>(manager, std::vector<engine::Uri>{engine::Uri(pageUrl)}, nullptr,
                                                        PlayerPrefsJob::Reply::Text);
        engine::Routine batch = manager->yieldBatch(
            {listing}, [&listed](bool success, bool aborted) { listed = success && !aborted; }, nullptr, nullptr);
        co_await batch;
        if (!listed) {
            const auto& requests = listing->GetContentRequests();
            const std::string reason = requests.empty() ? "aborted" : requests.front()->error();
            logError("The listing " + pageUrl + " could not be fetched: " + reason);
            finish(false, {});
            co_return;
        }
        std::string readError;
        const std::optional<ListBucketResult> page = StringExtensions::XmlDeserializeFromString<ListBucketResult>(
            engine::Preferences::current().getString(pageUrl), &readError);
        if (!page) {
            logError("The listing " + pageUrl + " could not be read: " + readError);
            finish(false, {});
            co_return;
        }
        if (report) ++report->pages;

        engine::Preferences& prefs = engine::Preferences::current();
        for (const auto& entry : page->Contents) {
            const std::string& objectKey = entry.Key;
            if (!objectKey.empty() && objectKey.back() == SEPARATOR) continue;  // a folder marker
            const bool inFolder = objectKey.starts_with(prefix);
            const auto relative = inFolder ? relativePathOf(objectKey.substr(prefix.size())) : std::nullopt;
            if (!relative) {
                if (inFolder) logWarning("Skipped a key that cannot be mirrored inside the folder: " + Printable(objectKey));
                if (report) report->entries.push_back({objectKey, Decision::Outside, {}});
                continue;
            }
            const std::filesystem::path localFile = folder / *relative;
            const std::string objectUrl = ObjectUrl(bucketUrl, objectKey);
            const std::string stamp = prefs.getString(objectUrl);

            Decision decision = Decision::New;
            if (engine::FileSystem::isFile(localFile) && !stamp.empty()) {
                const auto listedTime = parseTime(entry.LastModified);
                const auto storedTime = parseTime(stamp);
                if (!storedTime) {
                    logError("String was not recognized as a valid DateTime. / " + Printable(stamp));
                    decision = Decision::Changed;
                } else if (!listedTime) {
                    logError("The listed time of " + Printable(objectKey) +
                             " was not recognized as a valid DateTime. / " + Printable(entry.LastModified));
                    decision = Decision::Changed;
                } else {
                    decision = *listedTime > *storedTime ? Decision::Changed : Decision::UpToDate;
                }
            }
            if (report) report->entries.push_back({objectKey, decision, localFile});
            if (decision == Decision::UpToDate) continue;
            downloads.emplace_back(localFile, UriWrapper(engine::Uri(objectUrl), std::string_view(entry.LastModified)));
        }

        if (!engine::Strings::equalsIgnoringCase(page->IsTruncated, "true")) break;
        const std::string last = page->Contents.empty() ? std::string() : page->Contents.back().Key;
        if (last.empty() || last <= marker) {
            logError("The listing " + pageUrl + " is truncated but does not go past " + Printable(marker));
            finish(false, {});
            co_return;
        }
        if (last > prefix && !last.starts_with(prefix)) break;  // the rest sorts after the folder
        marker = last;
        pageUrl = bucketUrl + "?marker=" + HttpHelpers::UrlEncode(marker);
    }

    JobList jobs;
    if (!downloads.empty()) {
        jobs.push_back(std::make_shared<StreamToStorageJob>(m_DownloadManager.get(), downloads, true));
    }
    finish(true, std::move(jobs));
}

}  // namespace RerivavOveda::NetworkingToolkit::AWSUtilities
