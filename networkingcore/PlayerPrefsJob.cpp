#include "networkingcore/PlayerPrefsJob.h"

#include "engine/prefs/Preferences.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

using engine::WebRequest;

PlayerPrefsJob::PlayerPrefsJob(engine::Component* manager, const std::vector<engine::Uri>& urilist,
                               ResultCallback result)
    : Job(manager, StreamDirection::DownStream, std::move(result), nullptr) {
    for (const auto& uri : urilist) {
        auto get = WebRequest::get(uri.toString());
        setHeaders(*get, {{"Cache-Control", "max-age=0, no-cache, no-store"},
                          {"Pragma", "no-cache"},
                          {"Accept", "application/json"}});
        m_ContentRequests.push_back(get);
    }
}

void PlayerPrefsJob::dispathContent() {
    auto self = std::static_pointer_cast<PlayerPrefsJob>(shared_from_this());
    dispatchEach([&](const auto& request) { return transfer(self, request); });
}

engine::Routine PlayerPrefsJob::transfer(std::shared_ptr<PlayerPrefsJob> self, std::shared_ptr<WebRequest> request) {
    request->send();
    while (!request->isDone()) co_await engine::EndOfFrame{};
    engine::Preferences& prefs = engine::Preferences::current();
    if (request->result() == engine::WebRequestResult::Success) {
        prefs.setString(request->url(), request->text());
        self->completedHandler(request.get(), true);
    } else if (request->result() == engine::WebRequestResult::ProtocolError && request->responseCode() == 400) {
        prefs.setString(request->url(), "{}");
        self->completedHandler(request.get(), true);
    } else {
        self->completedHandler(request.get(), false);
    }
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
