#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that run posted work in the order it was posted, for the slow system calls
// the run loop must not wait for (putting downloaded files on the disk). The work itself
// tells its poster when it is done; the pool only runs it. Threads start as work arrives, up
// to the pool's size.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    // Stops, as stop() does.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Ignored once stopped.
    void post(std::function<void()> work);
    // Drops the work that has not started, waits for the work under way, and ends the
    // threads. Returns how much work was dropped.
    std::size_t stop();

private:
    void serve();

    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace engine
