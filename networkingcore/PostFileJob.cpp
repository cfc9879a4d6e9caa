/*
 * Reads every file whole into memory when the job is built, hashes it and wraps the bytes in a PUT
 * request; dispathContent later sends what was read then, not what the file holds by that time.
 * The uploads_ map ties each request to its hash, which signing asks for through uploadBodyHash,
 * and to a possible read error, which transfer checks before sending.
 */
#include "networkingcore/PostFileJob.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "networkingcore/AWS4SignerBase.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

using AWSUtilities::AWS4SignerBase;
using engine::WebRequest;

PostFileJob::PostFileJob(engine::Component* manager, const std::vector<DownloadManagement::Classes::UploadDefinition>& urilist,
                         ResultCallback result, ProgressCallback progress, const HeaderList&, const HeaderList&)
    : Job(manager, StreamDirection::Upstream, std::move(result), std::move(progress)) {
    for (const auto& definition : urilist) {
        AppendByteCount(definition.byteSize);
        std::optional<std::string> bytes = engine::FileSystem::readText(definition.localLocation);
        Upload upload;
        if (!bytes) {
            upload.unreadable = "Cannot read " + definition.localLocation.string();
            // An empty body lets the hash and the request still be built. The request stays in the
            // list so that its failure is counted with the others, but transfer never sends it.
            bytes.emplace();
        }
        // The hash has to be taken before the next statement moves the bytes away.
        upload.bodyHash = AWS4SignerBase::ToHexString(AWS4SignerBase::ComputeHash(*bytes), true);
        auto put = WebRequest::put(definition.remoteKey, std::move(*bytes));
        // The raw pointer is a valid key because m_ContentRequests holds the request for as long
        // as the job does.
        uploads_[put.get()] = std::move(upload);
        m_ContentRequests.push_back(put);
    }
}

std::string PostFileJob::uploadBodyHash(const WebRequest& request) const {
    const auto found = uploads_.find(&request);
    return found != uploads_.end() ? found->second.bodyHash : Job::uploadBodyHash(request);
}

void PostFileJob::dispathContent() {
    auto self = std::static_pointer_cast<PostFileJob>(shared_from_this());
    dispatchEach([&](const auto& request) { return transfer(self, request); });
}

engine::Routine PostFileJob::transfer(std::shared_ptr<PostFileJob> self, std::shared_ptr<WebRequest> request) {
    if (const auto found = self->uploads_.find(request.get());
        found != self->uploads_.end() && !found->second.unreadable.empty()) {
        engine::Log::error(found->second.unreadable);
        self->completedHandler(request.get(), false);
        co_return;
    }
    request->send();
    while (!request->isDone()) {
        co_await engine::EndOfFrame{};
        // Runs after the wait and before isDone() is asked again, so the frame in which the upload
        // ends is reported too.
        self->accumulateProgress(*request, request->uploadedBytes());
    }
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::error(request->error());
        self->completedHandler(request.get(), false);
        co_return;
    }
    self->completedHandler(request.get(), true);
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
