/*
 * Runs posted work on a lazily grown set of threads that share one queue, one mutex and one
 * condition variable. post() queues the work and wakes a thread, serve() takes it from the front,
 * and stop() empties the queue and joins the threads.
 */
#include "engine/web/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(std::size_t threads) : size_(std::max<std::size_t>(1, threads)) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(work));
        if (threads_.size() < size_) threads_.emplace_back(&WorkerPool::serve, this);
    }
    wake_.notify_one();
}

std::size_t WorkerPool::stop() {
    std::size_t dropped = 0;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped = queue_.size();
        queue_.clear();
        threads = std::move(threads_);
        threads_.clear();
    }
    wake_.notify_all();
    // Joined with the mutex released, because serve() must take it again after its work before it
    // can see stopping_ and return.
    for (std::thread& thread : threads) thread.join();
    return dropped;
}

void WorkerPool::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace engine
