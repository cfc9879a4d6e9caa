#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement {
class DownloadManager;
}

// The route server's JSON replies as the app fetches them: one preference-store job per URL
// as a batch of the download manager, so each reply is stored under its request URL; at most
// MAX_IN_FLIGHT of them run at once.
// A URL whose job failed is asked once more with a plain GET, only to tell why (status line
// or connection error), since the job itself keeps no reason.
class ReplyFetch {
public:
    struct Outcome {
        bool ok = false;
        std::string text;    // the stored reply ("{}" for an HTTP 400, as the app stores it)
        std::string reason;  // why it failed
        bool unreachable = false;  // no reply at all: refused, not resolved, dropped
    };

    using Observer = std::function<void(const std::string& url, bool head)>;

    // A check asks a whole app of a server that also serves visitors, so at most this many
    // replies are on their way at once.
    static constexpr std::size_t MAX_IN_FLIGHT = 32;

    ReplyFetch(RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager* manager, Observer observer)
        : manager_(manager), observer_(std::move(observer)) {}

    // Fetches the URLs not fetched before, each once. The object must outlive the routine.
    engine::Routine fetch(std::vector<std::string> urls);
    // The outcome of a fetched URL; a failed one for a URL never fetched.
    const Outcome& outcome(const std::string& url) const;
    std::size_t fetched() const { return outcomes_->size(); }

private:
    RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager* manager_;
    Observer observer_;
    // Shared with the jobs' callbacks, which may come after a stopped routine.
    std::shared_ptr<std::map<std::string, Outcome>> outcomes_ = std::make_shared<std::map<std::string, Outcome>>();
};
