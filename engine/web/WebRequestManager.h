#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/FramePump.h"

namespace engine {

class Engine;
class WebRequest;

// Runs the web requests of one engine on a single transfer multiplexer: a frame pump whose
// wait() blocks in the transfers' poll between frames (so transfers go at full speed) and
// whose collect() takes over, at the start of each frame, the byte counters of running
// requests and the completions, firing them there. Requests hold a pointer back to it;
// it holds the requests it runs until they are done. No threads of its own.
class WebRequestManager : public FramePump {
public:
    explicit WebRequestManager(Engine& engine);
    ~WebRequestManager() override;
    WebRequestManager(const WebRequestManager&) = delete;
    WebRequestManager& operator=(const WebRequestManager&) = delete;

    // The engine's manager, created and registered as a pump on first use.
    static WebRequestManager& of(Engine& engine);

    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

    std::size_t runningCount() const { return running_.size(); }

private:
    friend class WebRequest;

    void run(std::shared_ptr<WebRequest> request);
    void endLater(std::shared_ptr<WebRequest> request);
    // Takes the request out of the multiplexer and the lists; nothing of it is delivered.
    void forget(WebRequest& request);
    void perform();

    Engine& engine_;
    void* multi_ = nullptr;
    std::unordered_map<WebRequest*, std::shared_ptr<WebRequest>> running_;
    std::vector<std::shared_ptr<WebRequest>> ended_;
};

}  // namespace engine
