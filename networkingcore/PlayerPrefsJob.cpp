/*
 * Builds one GET per address in the constructor, and later runs each as a coroutine that writes
 * the reply text to the preferences under the request's URL. Nothing is sent until dispathContent
 * starts the routines. In transfer, each path ends in a single completion through
 * completedHandler, storeFailed or requestFailed, which is how the base class learns that the
 * request is over.
 */
#include "networkingcore/PlayerPrefsJob.h"

#include "engine/json/JsonUtility.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "networkingcore/Extensions.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

using engine::WebRequest;

PlayerPrefsJob::PlayerPrefsJob(engine::Component* manager, const std::vector<engine::Uri>& urilist,
                               ResultCallback result, Reply reply)
    : Job(manager, StreamDirection::DownStream, std::move(result), nullptr), m_Reply(reply) {
    for (const auto& uri : urilist) {
        if (!Misc::Extensions::IsServerUrl(uri)) {
            addMissingFile(uri.toString());
            continue;
        }
        auto get = WebRequest::get(uri.toString());
        // The reply replaces the stored copy, so caches on the way are told not to answer with an
        // old one.
        setHeaders(*get, {{"Cache-Control", "max-age=0, no-cache, no-store"},
                          {"Pragma", "no-cache"},
                          {"Accept", "application/json"}});
        m_ContentRequests.push_back(get);
    }
}

void PlayerPrefsJob::dispathContent() {
    // The pointer handed to each routine keeps the job alive while it is suspended.
    // shared_from_this needs an owning shared_ptr, so this cannot run from the constructor.
    auto self = std::static_pointer_cast<PlayerPrefsJob>(shared_from_this());
    dispatchEach([&](const auto& request) { return transfer(self, request); });
}

engine::Routine PlayerPrefsJob::transfer(std::shared_ptr<PlayerPrefsJob> self, std::shared_ptr<WebRequest> request) {
    request->send();
    while (!request->isDone()) co_await engine::EndOfFrame{};
    engine::Preferences& prefs = engine::Preferences::current();
    if (request->result() == engine::WebRequestResult::Success) {
        // A reply that is no JSON (a captive portal's login page answers 200 too) must not
        // replace the good copy the device holds.
        if (self->m_Reply == Reply::Json && !engine::JsonUtility::IsJson(request->text())) {
            engine::Log::error("Not storing the reply of " + Misc::Extensions::MaskedUrl(request->url()) +
                               ": it is not JSON");
            // The transfer itself succeeded, so the fault is flagged here; otherwise
            // isMissingFilesOnly() could take it for a missing file.
            self->m_OtherFaults = true;
            self->completedHandler(request.get(), false);
        } else if (!prefs.setString(request->url(), request->text())) {
            self->storeFailed(*request, "the reply");
        } else {
            self->completedHandler(request.get(), true);
        }
    } else if (request->result() == engine::WebRequestResult::ProtocolError && request->responseCode() == 400) {
        // Only status 400 comes here; a 404, for example, goes to requestFailed. The "{}" replaces
        // an earlier reply, for Reply::Text as well.
        if (prefs.setString(request->url(), "{}")) {
            self->completedHandler(request.get(), true);
        } else {
            self->storeFailed(*request, "the reply");
        }
    } else {
        self->requestFailed(*request);
    }
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
