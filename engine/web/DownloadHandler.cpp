/*
 * Supplies defaults that let a transfer pass through, and the lock that orders a commit against a
 * cancel.
 */
#include "engine/web/DownloadHandler.h"

namespace engine {

DownloadHandler::Start DownloadHandler::start(const std::string&, std::string&) { return Start::Transfer; }

bool DownloadHandler::finish(std::string&) { return true; }

bool DownloadHandler::settle(Commit&, std::string&) { return true; }

bool DownloadHandler::Commit::run(const std::function<void()>& step) {
    // Held while step runs, so step must not call run() or cancel() on the same object.
    std::lock_guard lock(mutex_);
    if (cancelled_) return false;
    step();
    return true;
}

void DownloadHandler::Commit::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
}

}  // namespace engine
