#include "app/check/ReplyFetch.h"

#include <algorithm>
#include <memory>
#include <set>

#include "app/route/providers/OnlineRouteProvider.h"
#include "engine/core/Uri.h"
#include "engine/web/WebRequest.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/PlayerPrefsJob.h"

namespace DM = RerivavOveda::NetworkingCore::DownloadManagement;

namespace {

using JobList = std::vector<std::shared_ptr<DM::Jobs::Job>>;

// One of the fetch's workers: takes the next job, runs it as a batch of its own, and again
// until none is left, so a finished reply makes room for the next at once.
engine::Routine worker(DM::DownloadManager* manager, std::shared_ptr<JobList> jobs, std::shared_ptr<std::size_t> next,
                       std::shared_ptr<int> running) {
    while (*next < jobs->size()) {
        JobList one;
        one.push_back((*jobs)[(*next)++]);
        // Built first: GCC 12 would destroy temporaries of the awaited expression twice if the
        // routine were stopped while it waits.
        auto batch = manager->yieldBatch(std::move(one), {}, {}, {});
        co_await std::move(batch);
    }
    --*running;
}

}  // namespace

engine::Routine ReplyFetch::fetch(std::vector<std::string> urls) {
    std::vector<std::shared_ptr<DM::Jobs::Job>> jobs;
    std::vector<std::string> asked;
    std::set<std::string> seen;
    for (std::string& url : urls) {
        if (url.empty() || outcomes_->count(url) || !seen.insert(url).second) continue;
        (*outcomes_)[url];  // listed now, so a second call never asks again
        jobs.push_back(std::make_shared<DM::Jobs::PlayerPrefsJob>(
            manager_, std::vector<engine::Uri>{engine::Uri(url)},
            [outcomes = outcomes_, url](DM::Jobs::Job&, bool success) {
                Outcome& outcome = (*outcomes)[url];
                outcome.ok = success;
                if (success) outcome.text = OnlineRouteProvider::storedReply(url);
            }));
        if (observer_) observer_(url, false);
        asked.push_back(std::move(url));
    }
    if (jobs.empty()) co_return;
    if (!manager_) {
        for (const std::string& url : asked) (*outcomes_)[url].reason = "no download manager";
        co_return;
    }
    auto queue = std::make_shared<JobList>(std::move(jobs));
    auto next = std::make_shared<std::size_t>(0);
    auto running = std::make_shared<int>(0);
    for (std::size_t i = 0; i < std::min(MAX_IN_FLIGHT, queue->size()); ++i) {
        ++*running;
        manager_->startRoutine(worker(manager_, queue, next, running));
    }
    while (*running > 0) co_await engine::NextFrame{};

    std::vector<std::pair<std::string, std::shared_ptr<engine::WebRequest>>> retries;
    for (const std::string& url : asked) {
        if (!(*outcomes_)[url].ok) retries.emplace_back(url, engine::WebRequest::get(url));
    }
    for (auto& retry : retries) retry.second->send();
    for (auto& retry : retries) {
        co_await retry.second;
        const auto& request = retry.second;
        Outcome& outcome = (*outcomes_)[retry.first];
        switch (request->result()) {
            case engine::WebRequestResult::ConnectionError:
                outcome.unreachable = true;
                outcome.reason = "no reply: " + request->error();
                break;
            case engine::WebRequestResult::ProtocolError: outcome.reason = request->error(); break;
            // It answered, yet the job failed: the reply was not kept, which the app does
            // for a reply that is no JSON.
            default: outcome.reason = "the reply came but was not kept as a reply (it is no JSON)"; break;
        }
    }
}

const ReplyFetch::Outcome& ReplyFetch::outcome(const std::string& url) const {
    static const Outcome never{false, {}, "not fetched", false};
    auto found = outcomes_->find(url);
    return found == outcomes_->end() ? never : found->second;
}
