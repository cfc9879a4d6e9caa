// Batches: byte counting, permission, the whole-batch percentage and the completion flags.
#include <gtest/gtest.h>

#include "networkingcore/Batch.h"
#include "networkingcore/PlayerPrefsJob.h"
#include "networkingcore/StreamToStorageJob.h"
#include "tests/networkingcore/DownloadTestFixture.h"

namespace {

using downloadtest::DownloadTest;
using downloadtest::Outcome;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::Batch;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::PlayerPrefsJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamDirection;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;

// A job the test drives by hand: it counts the bytes it is given and reports the
// percentages and outcomes the test asks for. Its one request is never sent.
class ScriptedJob : public Job {
public:
    // The byte count is fixed at construction, so no request is needed to learn it. The requests
    // argument sets how many content requests are queued, and with that how many completions the
    // job waits for unless it is aborted: with 3, two calls of complete() report nothing and the
    // third reports the result.
    ScriptedJob(engine::Component* manager, std::int64_t bytes, int requests = 1)
        : Job(manager, StreamDirection::DownStream, nullptr, nullptr) {
        AppendByteCount(bytes);
        for (int i = 0; i < requests; ++i) m_ContentRequests.push_back(engine::WebRequest::get("http://127.0.0.1:9/none"));
    }
    // Answers inside the call with the count given to the constructor. The percentage test depends
    // on this, as it reads the total right after GetBytes.
    void GetBytes(BytesCallback callback) override { callback(true, getByteCount()); }
    // Goes straight to the progress callback, past any request, so a batch or SetProgressCallback
    // must have filled it first.
    void report(int percent) { m_ProgressCallback(*this, percent); }
    // Stands for the end of one queued request. No request object is passed, so the outcome rests
    // on the flag alone.
    void complete(bool success) { completedHandler(nullptr, success); }
    // The constructor hands no result callback to the base, so a job tested outside a batch gets
    // its listener here.
    void onResult(ResultCallback callback) { m_ResultCallback = std::move(callback); }
    int sent = 0;

protected:
    // Counting instead of dispatching keeps the job open until the test calls complete() or
    // abort().
    void dispathContent() override { ++sent; }
};

// A component of a screen that runs a batch routine for itself.
class Runner : public engine::ComponentOf<Runner> {};

TEST_F(DownloadTest, EmptyBatchCompletesAsSuccessWithoutAskingOrReporting) {
    bool asked = false;
    Outcome outcome;
    // The completion lambda rebuilds the whole Outcome, so it passes outcome.progress back in.
    // Otherwise percentages reported before completion would be wiped, and the check for an empty
    // list below would prove nothing.
    manager->startRoutine(manager->yieldBatch(
        {}, [&](bool success, bool aborted) { outcome = {true, success, aborted, outcome.progress, {}}; },
        [&](int percent) { outcome.progress.push_back(percent); },
        [&](std::int64_t, DownloadManager::ConfirmCallback) { asked = true; }));
    // Even without jobs the batch is listed as active when startRoutine returns; it takes an
    // engine step to complete it and remove it from the list.
    EXPECT_EQ(manager->activeBatches().size(), 1u);
    engine->step();
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(outcome.progress.empty());
    EXPECT_TRUE(manager->activeBatches().empty());
}

TEST_F(DownloadTest, JobsWithoutHeadRequestsAreOfferedZeroBytesInsideTheCall) {
    const std::string url = serve("/reply.json", "{\"a\":1}");
    std::optional<std::int64_t> offered;
    DownloadManager::ConfirmCallback later;
    bool completed = false;
    manager->startRoutine(manager->yieldBatch(
        {std::make_shared<PlayerPrefsJob>(manager, std::vector<engine::Uri>{engine::Uri(url)})},
        [&](bool, bool) { completed = true; }, nullptr,
        [&](std::int64_t total, DownloadManager::ConfirmCallback confirm) {
            offered = total;
            // Keeping the callback instead of calling it holds the batch at the size question,
            // which shows that the answer may come many steps later.
            later = std::move(confirm);
        }));
    ASSERT_EQ(offered, 0);  // before startRoutine returned

    // Nothing is fetched until the answer comes.
    engine->step(10);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(completed);
    later(true);
    later(false);  // only the first answer counts
    ASSERT_TRUE(engine->runUntil([&] { return completed; }, 10));
    // Had the second answer counted, the batch would have been aborted and this reply might not
    // have been stored.
    EXPECT_EQ(prefs().getString(url), "{\"a\":1}");
}

TEST_F(DownloadTest, RefusedPermissionAbortsWithoutDownloading) {
    const std::string url = serve("/media/a.jpg", std::string(500, 'a'));
    auto job = std::make_shared<StreamToStorageJob>(
        manager, StreamToStorageJob::FileList{{files() / "media/a.jpg", UriWrapper(engine::Uri(url), 0)}}, false);
    const Outcome outcome = run({job}, false);
    // The size is learned without a GET of the file: 500 bytes are known here, while the count of
    // GET requests below is still zero.
    EXPECT_EQ(outcome.bytesNeeded, 500);
    EXPECT_TRUE(outcome.success);  // nothing faulty ...
    EXPECT_TRUE(outcome.aborted);  // ... but aborted
    EXPECT_EQ(requestsFor("GET", "/media/a.jpg"), 0u);
    EXPECT_FALSE(std::filesystem::exists(files() / "media/a.jpg"));
}

// Each job's percentage is weighted by its share of the total bytes: big has 300 of 400, small 100
// of 400. With big at 50 and small at 4 the batch stands at 37.5 + 1 = 38.5, which is cut to 38
// and not rounded up.
TEST_F(DownloadTest, BatchPercentageFollowsTheByteWeightsAndOnlyRises) {
    auto big = std::make_shared<ScriptedJob>(manager, 300);
    auto small = std::make_shared<ScriptedJob>(manager, 100);
    auto empty = std::make_shared<ScriptedJob>(manager, 0);
    auto batch = std::make_shared<Batch>(std::vector<std::shared_ptr<Job>>{big, small, empty});
    std::int64_t total = -1;
    batch->GetBytes([&](bool ok, std::int64_t bytes) {
        EXPECT_TRUE(ok);
        total = bytes;
    });
    ASSERT_EQ(total, 400);
    std::vector<int> reported;
    batch->Send(nullptr, [&](int p) { reported.push_back(p); });
    // Send dispatches the job once, without waiting for an engine step; from here on the reports
    // of the jobs reach the batch.
    EXPECT_EQ(big->sent, 1);

    struct Step {
        ScriptedJob* job;
        int percent;
        std::vector<int> expected;  // what the batch reports after this step
    };
    // The steps build on each other, since the batch keeps the last percentage of each job, so
    // their order matters. After big reaches 50 the batch has reported 38; small falling from 4
    // back to 1 gives 37.75, which stays silent because a report must be higher than the one
    // before it.
    const std::vector<Step> steps = {
        {small.get(), 0, {}},          // 0 is never reported
        {empty.get(), 100, {}},        // a job of 0 bytes moves nothing
        {big.get(), 1, {}},            // 0.75
        {big.get(), 2, {1}},           // 1.5
        {big.get(), 3, {2}},           // 2.25, same value not again
        {small.get(), 4, {3}},         // 2.25 + 1
        {big.get(), 50, {38}},         // 37.5 + 1
        {small.get(), 1, {}},          // 37.5 + 0.25: lower, not reported
        {small.get(), 100, {62}},      // 37.5 + 25
        {big.get(), 100, {100}},
    };
    std::size_t seen = 0;
    for (const Step& step : steps) {
        step.job->report(step.percent);
        // Takes just the values added since the previous step, so an empty expected list means
        // that the batch stayed silent, not merely that its last value is unchanged.
        const std::vector<int> now(reported.begin() + static_cast<long>(seen), reported.end());
        EXPECT_EQ(now, step.expected) << "after " << step.percent << " of a job";
        seen = reported.size();
    }
    EXPECT_EQ(batch->lastReportedPercentage(), 100);
}

TEST_F(DownloadTest, BatchWithNoBytesReportsNoPercentage) {
    auto job = std::make_shared<ScriptedJob>(manager, 0);
    auto batch = std::make_shared<Batch>(std::vector<std::shared_ptr<Job>>{job});
    batch->GetBytes([](bool, std::int64_t) {});
    std::vector<int> reported;
    batch->Send(nullptr, [&](int p) { reported.push_back(p); });
    // With a total of 0 bytes there is nothing to weigh the job against, so even a job at 100
    // percent must not lead to a report.
    job->report(100);
    EXPECT_TRUE(reported.empty());
}

TEST_F(DownloadTest, CompletionFlagsAreNoJobFaultyAndSomeJobAborted) {
    struct Case {
        const char* name;
        std::vector<bool> succeeded;  // per job, in order
        bool abortLast;
        bool success;
        bool aborted;
    };
    // The flags are independent: success means that no job is faulty, aborted that some job was
    // aborted, so the last case sets both. That holds because abort() comes without a later
    // complete(); a completion after the abort would turn the job faulty, as
    // JobOutcomeAfterSeveralRequests shows.
    const std::vector<Case> cases = {
        {"all succeed", {true, true}, false, true, false},
        {"one fails", {true, false}, false, false, false},
        {"one aborted", {true, true}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Job>> jobs;
        std::vector<std::shared_ptr<ScriptedJob>> scripted;
        for (std::size_t i = 0; i < c.succeeded.size(); ++i) {
            scripted.push_back(std::make_shared<ScriptedJob>(manager, 10));
            jobs.push_back(scripted.back());
        }
        auto outcome = start(jobs);
        // Lets the batch get past its size count and into waiting for its jobs before they are
        // ended by hand. Each job has one request, so a single complete() finishes it.
        engine->step(2);
        EXPECT_FALSE(outcome->completed);
        for (std::size_t i = 0; i < scripted.size(); ++i) {
            if (c.abortLast && i + 1 == scripted.size()) {
                scripted[i]->abort();
            } else {
                scripted[i]->complete(c.succeeded[i]);
            }
        }
        ASSERT_TRUE(finish(*outcome, 5));
        EXPECT_EQ(outcome->success, c.success);
        EXPECT_EQ(outcome->aborted, c.aborted);
    }
}

TEST_F(DownloadTest, ManagerAbortEndsEveryActiveBatchAsAborted) {
    auto first = std::make_shared<ScriptedJob>(manager, 10);
    auto second = std::make_shared<ScriptedJob>(manager, 10);
    auto a = start({first});
    auto b = start({second});
    engine->step(2);
    EXPECT_EQ(manager->activeBatches().size(), 2u);
    // Neither job would end by itself, as nothing completes them, so the completions awaited below
    // can come only from this call.
    manager->Abort();
    ASSERT_TRUE(finish(*a, 5));
    ASSERT_TRUE(finish(*b, 5));
    EXPECT_TRUE(a->aborted);
    EXPECT_TRUE(b->aborted);
    EXPECT_TRUE(manager->activeBatches().empty());
}

TEST_F(DownloadTest, ACancelWhileBytesAreCountedNeverAsksTheSizeQuestion) {
    // The delay of 300 ms outlasts the two engine steps below, so Abort arrives while the size is
    // still being asked for.
    server.route("GET", "/slow.bin", testsupport::Reply{.body = "x", .delay = std::chrono::milliseconds(300)});
    auto job = std::make_shared<StreamToStorageJob>(
        manager, StreamToStorageJob::FileList{{files() / "slow.bin", UriWrapper(engine::Uri(server.url("/slow.bin")), 0)}},
        true);
    auto outcome = start({job}, true);
    engine->step(2);
    manager->Abort();
    ASSERT_TRUE(finish(*outcome));
    EXPECT_TRUE(outcome->aborted);
    // The predicate is never true, so the engine runs for the full 0.6 s, twice the delay of the
    // reply; a count that still came in would then show up in bytesNeeded.
    engine->runUntil([] { return false; }, 0.6);  // past the time the count would have come
    EXPECT_FALSE(outcome->bytesNeeded.has_value());
}

TEST_F(DownloadTest, ABatchWhoseRoutineIsStoppedLeavesTheActiveList) {
    auto job = std::make_shared<ScriptedJob>(manager, 10);
    engine::GameObject* host = engine->createGameObject("Screen");
    auto* runner = host->addComponent<Runner>();
    // The routine runs on the screen's component and not on the manager, so it can be stopped from
    // outside without the manager being told.
    runner->startRoutine(manager->yieldBatch({job}, nullptr, nullptr, nullptr));
    engine->step(2);
    EXPECT_EQ(manager->activeBatches().size(), 1u);
    host->setActive(false);  // stops the routines it runs
    // The job was neither completed nor aborted, so the batch has to leave the list through the
    // stopping of its routine. Otherwise the list would keep a batch that no routine drives any
    // more.
    EXPECT_TRUE(manager->activeBatches().empty());
}

TEST_F(DownloadTest, JobOutcomeAfterSeveralRequests) {
    // A failed request makes the job faulty without ending the others: the job reports once,
    // after the last one, as failed; a later success does not make it good again.
    auto job = std::make_shared<ScriptedJob>(manager, 10, 3);
    std::vector<bool> results;
    std::vector<int> percents;
    job->onResult([&](Job&, bool ok) { results.push_back(ok); });
    job->SetProgressCallback([&](Job&, int p) { percents.push_back(p); });
    job->Send();
    job->complete(true);
    job->complete(false);
    // Two of the three requests have ended, one of them badly, and the job still holds its result
    // back.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(job->isAborted());
    job->complete(true);
    EXPECT_EQ(results, std::vector<bool>{false});
    // The 100 arrives once and although the job failed: it tells that the requests have ended, not
    // that they succeeded.
    EXPECT_EQ(percents, std::vector<int>{100});
    EXPECT_TRUE(job->isFaulty());
    EXPECT_TRUE(job->isDone());

    // An aborted job reports at its next completion, once; the requests still coming in
    // after that say nothing more.
    auto aborted = std::make_shared<ScriptedJob>(manager, 10, 3);
    std::vector<bool> abortedResults;
    aborted->onResult([&](Job&, bool ok) { abortedResults.push_back(ok); });
    aborted->Send();
    aborted->abort();
    // The abort drops the queued requests, so the job no longer waits for three completions and
    // the next one settles it.
    EXPECT_TRUE(aborted->GetContentRequests().empty());
    aborted->complete(false);
    aborted->complete(true);
    EXPECT_EQ(abortedResults, std::vector<bool>{false});
    EXPECT_TRUE(aborted->isFaulty());
}

TEST(JobPercentTest, FractionsGoThroughSevenSignificantDigits) {
    struct Case {
        float fraction;
        int percent;
    };
    // 0.9999999f is stored as about 0.99999988, which in seven digits is 0.9999999; times 100 that
    // is 99.99999, cut to 99. The literal 0.99999999f is already 1 as a float and gives 100.
    // Values above 1 are not capped, so 1.5 gives 150, while a negative fraction gives 0.
    const std::vector<Case> cases = {
        {0.0f, 0},   {0.29f, 29},  {0.57f, 57},        {0.07f, 7},      {0.5f, 50},
        {0.999f, 99}, {0.9999999f, 99}, {0.99999999f, 100}, {1.0f, 100}, {1.5f, 150},
        {1.0f / 3.0f, 33}, {0.0001f, 0}, {12.345678f, 1234}, {-0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Job::PercentOf(c.fraction), c.percent) << c.fraction;
    // The float's exact value times 100 would say 28 here.
    EXPECT_EQ(static_cast<int>(static_cast<double>(0.29f) * 100.0), 28);
}

}  // namespace
