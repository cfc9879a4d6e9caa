#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/prefs/Preferences.h"
#include "networkingcore/DownloadManager.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PartialDownloads.h"
#include "tests/support/TempDir.h"

namespace downloadtest {

using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;

// What one batch reported.
struct Outcome {
    bool completed = false;
    bool success = false;
    bool aborted = false;
    std::vector<int> progress;
    std::optional<std::int64_t> bytesNeeded;
};

// An engine on a real, paced clock with a download manager, and a fixture server serving a
// folder of its own.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        ASSERT_TRUE(server.start());
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        manager = engine->createGameObject("Downloads")->addComponent<DownloadManager>();
    }
    void TearDown() override {
        engine.reset();
        server.stop();
        engine::Clock::reset();
        engine::Culture::setCurrent("");
        engine::Log::setEcho(true);
    }

    // Runs a batch on the manager until it completes (or the time runs out). With confirm
    // set, the byte count is asked for and answered with it.
    std::shared_ptr<Outcome> start(std::vector<std::shared_ptr<Job>> jobs, std::optional<bool> confirm = std::nullopt) {
        auto outcome = std::make_shared<Outcome>();
        DownloadManager::BytesNeededCallback bytesNeeded;
        if (confirm) {
            bytesNeeded = [outcome, answer = *confirm](std::int64_t total, DownloadManager::ConfirmCallback ok) {
                outcome->bytesNeeded = total;
                ok(answer);
            };
        }
        manager->startRoutine(manager->yieldBatch(
            std::move(jobs),
            [outcome](bool success, bool aborted) {
                outcome->completed = true;
                outcome->success = success;
                outcome->aborted = aborted;
            },
            [outcome](int percent) { outcome->progress.push_back(percent); }, bytesNeeded));
        return outcome;
    }
    Outcome run(std::vector<std::shared_ptr<Job>> jobs, std::optional<bool> confirm = std::nullopt,
                double seconds = 30.0) {
        auto outcome = start(std::move(jobs), confirm);
        EXPECT_TRUE(finish(*outcome, seconds)) << "the batch did not complete";
        return *outcome;
    }
    bool finish(const Outcome& outcome, double seconds = 30.0) {
        return engine->runUntil([&] { return outcome.completed; }, seconds);
    }

    engine::Preferences& prefs() { return engine::Preferences::of(*engine); }
    std::filesystem::path files() const { return device.path() / "files"; }
    // Whether a download is under way: its temporary file is in the device's own folder.
    bool partsUnderWay() const { return !testsupport::PartialDownloads::of(device.path()).empty(); }
    // Serves content under the path (relative to the served folder) and returns its URL.
    std::string serve(const std::string& path, const std::string& content) {
        served.write(path.substr(1), content);
        return server.url(path);
    }
    std::size_t requestsFor(const std::string& method, const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.method == method && r.path == path ? 1 : 0;
        return n;
    }

    testsupport::TempDir device{"quon-download-device"};
    testsupport::TempDir served{"quon-download-served"};
    testsupport::FixtureServer server{served.path()};
    std::unique_ptr<engine::Engine> engine;
    DownloadManager* manager = nullptr;
};

// Percentages a batch or a job reported: rising strictly, never 0, ending with 100.
inline void expectRisingTo100(const std::vector<int>& percents) {
    ASSERT_FALSE(percents.empty());
    EXPECT_GT(percents.front(), 0);
    for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]) << "at " << i;
    EXPECT_EQ(percents.back(), 100);
}

}  // namespace downloadtest
