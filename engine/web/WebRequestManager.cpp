#include "engine/web/WebRequestManager.h"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WorkerPool.h"

namespace engine {

WebRequestManager::WebRequestManager(Engine& engine) : engine_(engine) {
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_SOCKETFUNCTION, &WebRequestManager::onSocket);
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_TIMERFUNCTION, &WebRequestManager::onTimer);
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_TIMERDATA, this);
    // Servers serve a few connections at a time and keep each open for a while: a connection
    // per request in flight (a start-up sends 1,500 at once) waits for the server far longer
    // than a few reused ones. Transfers beyond the caps wait in the order they were sent;
    // over TLS a server that speaks HTTP/2 carries them all on one connection.
    const auto& settings = Settings::shared();
    hostCap_ = std::max(1, settings.getInt(MAX_HOST_CONNECTIONS_SETTING, MAX_HOST_CONNECTIONS_DEFAULT));
    totalCap_ = std::max(1, settings.getInt(MAX_TOTAL_CONNECTIONS_SETTING, MAX_TOTAL_CONNECTIONS_DEFAULT));
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(hostCap_));
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(totalCap_));
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAXCONNECTS, static_cast<long>(totalCap_));
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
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
    // No name is given once shutdown begins; the workers are gone before the targets are dropped.
    for (auto& task : settling_) task->commit.cancel();
    if (workers_) workers_->stop();
    auto settling = std::move(settling_);
    for (auto& task : settling) {
        task->handler->discard();
        task->request->detach();
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    if (epoll_ >= 0) close(epoll_);
}

WebRequestManager& WebRequestManager::of(Engine& engine) {
    if (auto* manager = engine.findService<WebRequestManager>()) return *manager;
    return engine.addService(std::make_shared<WebRequestManager>(engine));
}

void WebRequestManager::run(std::shared_ptr<WebRequest> request) {
    WebRequest* raw = request.get();
    running_.emplace(raw, std::move(request));
    admit(*raw);
}

bool WebRequestManager::hasRoom(const std::string& host) const {
    if (activeTotal_ >= totalCap_) return false;
    const auto found = active_.find(host);
    return found == active_.end() || found->second < hostCap_;
}

void WebRequestManager::admit(WebRequest& request) {
    if (request.hostKey_.empty()) {
        // Local files take no connection.
        request.inMultiplexer_ = true;
        curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
        return;
    }
    auto& queue = waiting_[request.hostKey_];
    if (queue.empty() && hasRoom(request.hostKey_)) {
        start(request);
        return;
    }
    queue.emplace_back(++sent_, &request);
}

void WebRequestManager::start(WebRequest& request) {
    ++active_[request.hostKey_];
    ++activeTotal_;
    request.inMultiplexer_ = true;
    curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
}

void WebRequestManager::release(const std::string& host) {
    if (host.empty()) return;
    if (auto found = active_.find(host); found != active_.end() && --found->second <= 0) active_.erase(found);
    --activeTotal_;
    // The oldest waiting transfer of a host with room goes next, until the total is full.
    for (;;) {
        std::deque<std::pair<std::uint64_t, WebRequest*>>* oldest = nullptr;
        for (auto& [key, queue] : waiting_) {
            if (queue.empty() || !hasRoom(key)) continue;
            if (oldest == nullptr || queue.front().first < oldest->front().first) oldest = &queue;
        }
        if (oldest == nullptr) break;
        WebRequest* next = oldest->front().second;
        oldest->pop_front();
        start(*next);
    }
    std::erase_if(waiting_, [](const auto& entry) { return entry.second.empty(); });
}

void WebRequestManager::endLater(std::shared_ptr<WebRequest> request) { ended_.push_back(std::move(request)); }

void WebRequestManager::settle(std::shared_ptr<WebRequest> request) {
    auto task = std::make_unique<Settling>();
    task->handler = request->handler_.get();
    task->request = std::move(request);
    if (!workers_) workers_ = std::make_unique<WorkerPool>(SETTLE_THREADS);
    task->frame = collects_;
    Settling* raw = task.get();
    settling_.push_back(std::move(task));
    // The task lives in settling_ until it is done, and the destructor stops the workers first.
    workers_->post([raw] {
        std::string error;
        raw->settled = raw->handler->settle(raw->commit, error);
        raw->error = std::move(error);
        raw->done.store(true, std::memory_order_release);
        raw->done.notify_all();
    });
}

void WebRequestManager::endSettled(bool waitForEarlier) {
    while (!settling_.empty()) {
        Settling& front = *settling_.front();
        if (waitForEarlier && front.frame < collects_) front.done.wait(false, std::memory_order_acquire);
        if (!front.done.load(std::memory_order_acquire)) break;
        std::unique_ptr<Settling> task = std::move(settling_.front());
        settling_.pop_front();
        if (task->forgotten) {
            task->handler->discard();
        } else {
            task->request->endSettled(task->settled, std::move(task->error));
        }
    }
}

void WebRequestManager::forget(WebRequest& request) {
    for (auto& task : settling_) {
        if (task->request.get() != &request) continue;
        task->commit.cancel();
        task->forgotten = true;
    }
    if (request.easy_ != nullptr && running_.count(&request) != 0) {
        if (request.inMultiplexer_) {
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
            request.inMultiplexer_ = false;
            release(request.hostKey_);
        } else if (auto queue = waiting_.find(request.hostKey_); queue != waiting_.end()) {
            std::erase_if(queue->second, [&](const auto& entry) { return entry.second == &request; });
        }
    }
    // The caller holds its own reference, so erasing ours does not end the request's life.
    running_.erase(&request);
    for (auto& entry : ended_) {
        if (entry.get() == &request) entry.reset();
    }
}

int WebRequestManager::onSocket(void*, int socket, int what, void* self, void*) {
    auto* manager = static_cast<WebRequestManager*>(self);
    if (what == CURL_POLL_REMOVE) {
        epoll_ctl(manager->epoll_, EPOLL_CTL_DEL, socket, nullptr);
        return 0;
    }
    epoll_event event{};
    event.data.fd = socket;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) event.events |= EPOLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) event.events |= EPOLLOUT;
    if (epoll_ctl(manager->epoll_, EPOLL_CTL_MOD, socket, &event) != 0)
        epoll_ctl(manager->epoll_, EPOLL_CTL_ADD, socket, &event);
    return 0;
}

int WebRequestManager::onTimer(void*, long timeoutMs, void* self) {
    auto* manager = static_cast<WebRequestManager*>(self);
    if (timeoutMs < 0) {
        manager->timer_.reset();
    } else {
        manager->timer_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
}

void WebRequestManager::service(std::chrono::nanoseconds timeout) {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::array<epoll_event, 64> events;
    const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
    const timespec precise{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
    int count = epoll_pwait2(epoll_, events.data(), static_cast<int>(events.size()), &precise, nullptr);
    if (count < 0 && errno == ENOSYS) {
        // Older kernels wait in whole milliseconds; rounded up, a late wake beats a spin.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout);
        count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), static_cast<int>(ms.count()));
    }
    int running = 0;
    for (int i = 0; i < count; ++i) {
        int flags = 0;
        if (events[i].events & EPOLLIN) flags |= CURL_CSELECT_IN;
        if (events[i].events & EPOLLOUT) flags |= CURL_CSELECT_OUT;
        if (events[i].events & (EPOLLERR | EPOLLHUP)) flags |= CURL_CSELECT_ERR;
        curl_multi_socket_action(multi, events[i].data.fd, flags, &running);
    }
    if (timer_ && *timer_ <= std::chrono::steady_clock::now()) {
        timer_.reset();  // the action sets the next one
        curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    takeEnded();
}

void WebRequestManager::takeEnded() {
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
        raw->inMultiplexer_ = false;
        release(raw->hostKey_);
        auto request = std::move(found->second);
        running_.erase(found);
        // A body bound for the disk starts settling now rather than at the next frame.
        if (!request->settleAtOnce()) ended_.push_back(std::move(request));
    }
}

void WebRequestManager::wait(std::chrono::nanoseconds maxWait) {
    waited_ = true;
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        const auto until = timer_ ? std::min(*timer_, deadline) : deadline;
        service(std::max<std::chrono::nanoseconds>(until - now, std::chrono::nanoseconds::zero()));
    }
}

void WebRequestManager::collect() {
    // When the loop waits in our poll, transfers have advanced there; a loop that never
    // waits (a fixed clock) advances them here.
    const bool waited = waited_;
    if (!waited) service(std::chrono::nanoseconds::zero());
    waited_ = false;
    ++collects_;
    for (auto& [raw, request] : running_) raw->publishProgress();

    // Completions call system code, which may start, abort or dispose requests (ended ones
    // included: those are skipped). Requests ended during this pass wait for the next frame.
    auto ended = std::move(ended_);
    ended_.clear();
    for (auto& request : ended) {
        if (request && request->stage_ == WebRequest::Stage::Ended) request->finalize();
    }
    endSettled(!waited);
}

}  // namespace engine
