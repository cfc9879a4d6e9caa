/*
 * Decides in the constructor which files need fetching and builds a HEAD and a GET for each; the
 * HEADs serve the byte count, the GETs the download. In transfer, downloadToFile puts the body in
 * place and the download time is then stored under the file's full path and under the URL. The
 * stamp under the URL closes the circle: the constructor of a later job reads it to tell whether
 * the file is stale.
 */
#include "networkingcore/StreamToStorageJob.h"

#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "engine/prefs/Preferences.h"
#include "networkingcore/Extensions.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

using engine::DateTimeText;
using engine::WebRequest;

namespace {

std::vector<std::pair<std::string, std::string>> asList(const StreamToStorageJob::HeaderList& headers) {
    return {headers.begin(), headers.end()};
}

// The stamp written under the URL: invariant UTC text, or the "unknown" time.
NetworkingCore::Classes::UriWrapper::DateTime storedStamp(const std::string& text) {
    // Empty and unparsable texts both count as unknown. Parsing uses the invariant culture because
    // transfer writes this stamp with it, so the device's language does not matter.
    if (text.empty()) return NetworkingCore::Classes::UriWrapper::unknownTime();
    return DateTimeText::parse(text, engine::Culture::invariant()).value_or(NetworkingCore::Classes::UriWrapper::unknownTime());
}

}  // namespace

StreamToStorageJob::StreamToStorageJob(engine::Component* manager, const FileList& urilist, bool m_Overwrite,
                                       ResultCallback result, ProgressCallback progress,
                                       const HeaderList& customHeaders, const HeaderList& headHeaders)
    : Job(manager, StreamDirection::DownStream, std::move(result), std::move(progress)) {
    engine::Preferences& prefs = engine::Preferences::current();
    const auto getHeaders = asList(customHeaders);
    const auto headHeaderList = asList(headHeaders);
    // Paths are compared in full, normalized form: "a/b.txt" and "a/./b.txt" are one file, and two
    // transfers must not write it at once.
    for (const auto& [file, wrapper] :
         Misc::Extensions::DistinctBy(urilist, [](const auto& entry) { return FullPathOf(entry.first); })) {
        const std::string url = wrapper.location.toString();
        if (!Misc::Extensions::IsServerUrl(wrapper.location)) {
            addMissingFile(url);
            continue;
        }
        const auto stored = storedStamp(prefs.getString(url));
        // The stamp is the time of the download. With last_updated at 12:00, a stamp of 10:00 is
        // stale and one of 13:00 is not. An unknown last_updated never makes a file stale.
        const bool stale = wrapper.last_updated != NetworkingCore::Classes::UriWrapper::unknownTime() && stored < wrapper.last_updated;
        if (!m_Overwrite && engine::FileSystem::isFile(file) && !stale) continue;

        // Both requests are added together after the skips, so the byte count covers the same
        // files as the download.
        auto head = WebRequest::head(url);
        setHeaders(*head, headHeaderList);
        m_HeadRequests.push_back(head);
        auto get = WebRequest::get(url);
        setHeaders(*get, getHeaders);
        m_RequestToFileMapping[get.get()] = file;
        m_ContentRequests.push_back(get);
    }
}

// Works on the text of the path, so the file need not exist and symbolic links are not resolved.
// If no absolute path can be formed, the given one is normalized instead.
std::string StreamToStorageJob::FullPathOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

void StreamToStorageJob::dispathContent() {
    auto self = std::static_pointer_cast<StreamToStorageJob>(shared_from_this());
    // The path is passed by value, so the routine owns its copy across suspensions.
    dispatchEach([&](const auto& request) { return transfer(self, request, m_RequestToFileMapping[request.get()]); });
}

engine::Routine StreamToStorageJob::transfer(std::shared_ptr<StreamToStorageJob> self,
                                             std::shared_ptr<WebRequest> request, std::filesystem::path file) {
    // The old file stays where it is until the new one has arrived whole and replaces it.
    auto succeeded = std::make_shared<bool>(false);
    co_await downloadToFile(self, request, file, succeeded);
    // downloadToFile has already completed the failed request; completing it here again would
    // count it twice.
    if (!*succeeded) co_return;
    engine::Preferences& prefs = engine::Preferences::current();
    // The first stamp is keyed by path, the second by URL. If the first write fails, the second is
    // not tried.
    if (!prefs.setString(FullPathOf(file), DateTimeText::utcNowText()) ||
        !prefs.setString(request->url(), DateTimeText::utcNowText(DateTimeText::ISO8601, engine::Culture::invariant()))) {
        self->storeFailed(*request, "the download stamps");
        co_return;
    }
    self->completedHandler(request.get(), true);
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
