#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/FramePump.h"
#include "engine/web/DownloadHandler.h"

namespace engine {

class Engine;
class WebRequest;
class WorkerPool;

// Runs the web requests of one engine on one transfer multiplexer. It is a frame pump:
// wait() blocks between frames until a transfer's socket is ready or the transfers' timer
// is due and moves those transfers on (so they go at full speed; a transfer that ends
// there hands its connection to the next one waiting at once), and collect(), at the start
// of each frame, takes over the byte counters of running requests and fires the
// completions. The transfer library tells which sockets to watch; they sit in an epoll set,
// so a thousand idle connections cost nothing per frame. Requests hold a pointer back to
// it; it holds the requests it runs until they are done.
// Connections are capped per host and in total (settings, read when the manager is made)
// and kept open for reuse. The caps are applied here, to the transfers handed to the
// multiplexer, so transfers beyond them wait in the order they were sent (the transfer
// library's own queue does not keep that order) and hold no transfer buffers while they
// wait. Over TLS, a server that speaks HTTP/2 carries a host's transfers on one connection.
// Targets that put their bytes on the disk settle on a few worker threads of the manager
// (a disk flush takes milliseconds, which the loop would otherwise wait for per file), from
// the moment their transfers ended; their requests complete in the order their transfers
// ended, at the first frame after they settled (a loop that never waits in the manager, as
// on a fixed clock, waits for them in the frame their transfers ended, so a file request
// takes the same frames every run). At shutdown, settling that has not begun is dropped
// and settling under way gives no file its name: those requests stay undone, their
// temporary files removed.
class WebRequestManager : public FramePump {
public:
    static constexpr std::string_view MAX_HOST_CONNECTIONS_SETTING = "web.max_host_connections";
    static constexpr int MAX_HOST_CONNECTIONS_DEFAULT = 8;
    static constexpr std::string_view MAX_TOTAL_CONNECTIONS_SETTING = "web.max_total_connections";
    static constexpr int MAX_TOTAL_CONNECTIONS_DEFAULT = 64;
    // Flushes at once: as many as a host's connections, so the disk keeps up with them.
    static constexpr std::size_t SETTLE_THREADS = 8;

    explicit WebRequestManager(Engine& engine);
    ~WebRequestManager() override;
    WebRequestManager(const WebRequestManager&) = delete;
    WebRequestManager& operator=(const WebRequestManager&) = delete;

    // The engine's manager, created and registered as a pump on first use.
    static WebRequestManager& of(Engine& engine);

    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

    std::size_t runningCount() const { return running_.size(); }
    std::size_t settlingCount() const { return settling_.size(); }
    int hostConnectionCap() const { return hostCap_; }
    int totalConnectionCap() const { return totalCap_; }

private:
    friend class WebRequest;
    using TimePoint = std::chrono::steady_clock::time_point;

    void run(std::shared_ptr<WebRequest> request);
    // Hands the transfer to the multiplexer, or queues it behind the caps.
    void admit(WebRequest& request);
    void start(WebRequest& request);
    // A transfer of the host left the multiplexer: the waiting ones move up, oldest first.
    void release(const std::string& host);
    bool hasRoom(const std::string& host) const;
    void endLater(std::shared_ptr<WebRequest> request);
    // The request's transfer succeeded; its target settles on a worker.
    void settle(std::shared_ptr<WebRequest> request);
    // Ends the requests whose targets have settled, oldest first; with waitForEarlier, those
    // handed over before this frame are waited for.
    void endSettled(bool waitForEarlier);
    // Takes the request out of the multiplexer and the lists; nothing of it is delivered.
    void forget(WebRequest& request);
    // Moves on the transfers whose sockets get ready within the timeout, and those whose timer is due.
    void service(std::chrono::nanoseconds timeout);
    // Takes the ended transfers out of the multiplexer at once, so the ones waiting behind the
    // caps start now rather than at the next frame, and hands the file bodies to the settling
    // workers; they complete at the next frame (file bodies once settled).
    void takeEnded();

    static int onSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);

    Engine& engine_;
    void* multi_ = nullptr;
    int epoll_ = -1;
    std::optional<TimePoint> timer_;
    bool waited_ = false;
    int hostCap_ = MAX_HOST_CONNECTIONS_DEFAULT;
    int totalCap_ = MAX_TOTAL_CONNECTIONS_DEFAULT;
    std::unordered_map<WebRequest*, std::shared_ptr<WebRequest>> running_;
    // Per host (scheme://authority; local files have none and are never queued): the
    // transfers in the multiplexer and those waiting, each with its sending order.
    std::map<std::string, int> active_;
    std::map<std::string, std::deque<std::pair<std::uint64_t, WebRequest*>>> waiting_;
    int activeTotal_ = 0;
    std::uint64_t sent_ = 0;
    std::vector<std::shared_ptr<WebRequest>> ended_;

    struct Settling {
        std::shared_ptr<WebRequest> request;
        DownloadHandler* handler = nullptr;
        DownloadHandler::Commit commit;
        std::atomic<bool> done{false};
        bool settled = false;  // written by the worker before done
        std::string error;
        bool forgotten = false;  // aborted or disposed meanwhile (the loop's thread only)
        std::uint64_t frame = 0;  // the collect() that handed it over
    };
    // In the order the transfers ended; the workers hold plain pointers to these.
    std::deque<std::unique_ptr<Settling>> settling_;
    std::unique_ptr<WorkerPool> workers_;
    std::uint64_t collects_ = 0;
};

}  // namespace engine
