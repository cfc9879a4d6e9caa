#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/Job.h"
#include "networkingtoolkit/AWSFolderSync.h"
#include "tests/support/TempDir.h"

namespace foldersynctest {

using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;
using RerivavOveda::NetworkingToolkit::AWSUtilities::AWSFolderSync;
using RerivavOveda::NetworkingToolkit::AWSUtilities::FolderSyncReport;

// What one synchronisation reported, and how its download batch ended.
struct SyncRun {
    bool completed = false;
    bool success = false;
    std::size_t jobs = 0;
    FolderSyncReport report;
    bool batchSuccess = false;
    bool batchAborted = false;

    // Key -> decision text, for the keys the report lists.
    std::map<std::string, std::string> decisions() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : report.entries) out[entry.key] = FolderSyncReport::DecisionText(entry.decision);
        return out;
    }
};

// An engine on a real clock whose one object holds the download manager and the folder
// sync, as a scene would set them up, against a storage domain the test names.
class FolderSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        engine::GameObject* object = engine->createGameObject("Sync");
        manager = object->addComponent<DownloadManager>();
        sync = object->addComponent<AWSFolderSync>();
        engine->step();  // start(): the sync finds the manager
    }
    void TearDown() override {
        engine.reset();
        engine::Settings::shared().setOverride(Job::STORAGE_DOMAIN_SETTING, Job::STORAGE_DOMAIN_DEFAULT);
        engine::Clock::reset();
        engine::Log::setEcho(true);
    }

    static void useStorageDomain(const std::string& domain) {
        engine::Settings::shared().setOverride(Job::STORAGE_DOMAIN_SETTING, domain);
    }

    // Lists and decides, then runs the job it hands back (when asked to).
    SyncRun run(const std::string& bucket, const std::string& key, bool download = true) {
        SyncRun result;
        AWSFolderSync::JobList jobs;
        sync->startRoutine(sync->GenerateJobsForFolderSync(
            bucket, key, target(),
            [&](bool success, AWSFolderSync::JobList list) {
                result.completed = true;
                result.success = success;
                jobs = std::move(list);
            },
            &result.report));
        EXPECT_TRUE(engine->runUntil([&] { return result.completed; }, 60.0)) << "the listing did not end";
        result.jobs = jobs.size();
        if (!download || !result.success) return result;
        bool done = false;
        sync->startRoutine(manager->yieldBatch(
            jobs,
            [&](bool success, bool aborted) {
                done = true;
                result.batchSuccess = success && !aborted;  // as callers take it
                result.batchAborted = aborted;
            },
            nullptr, nullptr));
        EXPECT_TRUE(engine->runUntil([&] { return done; }, 60.0)) << "the downloads did not end";
        return result;
    }

    std::filesystem::path target() const { return device.path() / "mirror"; }
    std::string local(const std::string& relative) const {
        return engine::FileSystem::readText(target() / relative).value_or("<missing>");
    }
    engine::Preferences& prefs() { return engine::Preferences::of(*engine); }

    testsupport::TempDir device{"quon-foldersync"};
    std::unique_ptr<engine::Engine> engine;
    DownloadManager* manager = nullptr;
    AWSFolderSync* sync = nullptr;
};

}  // namespace foldersynctest
