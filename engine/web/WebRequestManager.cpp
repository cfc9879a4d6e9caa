#include "engine/web/WebRequestManager.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/web/WebRequest.h"

namespace engine {

WebRequestManager::WebRequestManager(Engine& engine) : engine_(engine) {
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    engine_.addPump(this);
}

WebRequestManager::~WebRequestManager() {
    engine_.removePump(this);
    // Requests may outlive the engine in someone's hands; they stay undone and silent.
    auto running = std::move(running_);
    for (auto& [raw, request] : running) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(raw->easy_));
        request->detach();
    }
    auto ended = std::move(ended_);
    for (auto& request : ended) {
        if (request) request->detach();
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

WebRequestManager& WebRequestManager::of(Engine& engine) {
    if (auto* manager = engine.findService<WebRequestManager>()) return *manager;
    return engine.addService(std::make_shared<WebRequestManager>(engine));
}

void WebRequestManager::run(std::shared_ptr<WebRequest> request) {
    WebRequest* raw = request.get();
    running_.emplace(raw, std::move(request));
    curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(raw->easy_));
}

void WebRequestManager::endLater(std::shared_ptr<WebRequest> request) { ended_.push_back(std::move(request)); }

void WebRequestManager::forget(WebRequest& request) {
    if (request.easy_ != nullptr && running_.count(&request) != 0)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
    // The caller holds its own reference, so erasing ours does not end the request's life.
    running_.erase(&request);
    for (auto& entry : ended_) {
        if (entry.get() == &request) entry.reset();
    }
}

void WebRequestManager::perform() {
    int stillRunning = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &stillRunning);
}

void WebRequestManager::wait(std::chrono::nanoseconds maxWait) {
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        int ready = 0;
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(left.count()), &ready);
        perform();
    }
}

void WebRequestManager::collect() {
    perform();
    CURLM* multi = static_cast<CURLM*>(multi_);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* back = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &back);
        auto* raw = reinterpret_cast<WebRequest*>(back);
        auto found = running_.find(raw);
        if (found == running_.end()) continue;
        raw->transferCode_ = static_cast<int>(message->data.result);
        raw->stage_ = WebRequest::Stage::Ended;
        curl_multi_remove_handle(multi, message->easy_handle);
        ended_.push_back(std::move(found->second));
        running_.erase(found);
    }
    for (auto& [raw, request] : running_) raw->publishProgress();

    // Completions call system code, which may start, abort or dispose requests (ended ones
    // included: those are skipped). Requests ended during this pass wait for the next frame.
    auto ended = std::move(ended_);
    ended_.clear();
    for (auto& request : ended) {
        if (request && request->stage_ == WebRequest::Stage::Ended) request->finalize();
    }
}

}  // namespace engine
