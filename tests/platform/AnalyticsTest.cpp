/*
 * Runs the device analytics SDK on an engine rooted in a temporary directory and checks what ends
 * up in analytics.jsonl there. The fixture pins the clock and the application identifier, so ids
 * and times in the events can be compared literally. The dependency check comes first and needs
 * one engine step to finish; only an available status yields an app and written events. Tests then
 * log events and read the file back as parsed lines.
 */
#include "platform/analytics/DeviceAnalytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "engine/json/JsonUtility.h"
#include "engine/settings/Settings.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/AnalyticsEvents.h"
#include "tests/support/TempDir.h"

using platform::Analytics;
using platform::AnalyticsEvents;
using platform::DependencyStatus;
using platform::DeviceAnalytics;

namespace {

// One line of the events file as a reader sees it.
struct Line {
    std::string event;
    std::string app_id;
    std::string time;
    std::int64_t frame = -1;
    // Names the JSON keys for JsonUtility, which fills a Line through this visitor. The strings
    // must match the keys in the events file, not the member names.
    template <class V>
    void Fields(V& v) {
        v("event", event);
        v("app_id", app_id);
        v("time", time);
        v("frame", frame);
    }
};

class AnalyticsTest : public testing::Test {
protected:
    AnalyticsTest() : engine(device.path()), sdk(engine) {
        engine.application().setIdentifier("nl.example.walks");
        // The fixed clock is static state, not part of the engine, so the destructor has to reset
        // it or later tests would run at this time too.
        engine::Clock::fix(*engine::DateTimeText::parse("2026-12-22T10:15:30Z"));
    }
    ~AnalyticsTest() override { engine::Clock::reset(); }

    // Runs one dependency check to its end: still pending right after the call, done after a
    // single step. Every call therefore moves the engine on by one frame, which matters to tests
    // that look at frame numbers.
    DependencyStatus check() {
        auto op = sdk.checkAndFixDependencies();
        EXPECT_FALSE(op->isDone());
        engine.step();
        EXPECT_TRUE(op->isDone());
        return op->status();
    }
    // A missing file gives an empty list, the same as an empty file, so a test that cares about
    // the difference must ask FileSystem::exists. A newline at the end of the file adds no empty
    // entry.
    std::vector<std::string> rawLines() const {
        std::vector<std::string> lines;
        auto text = engine::FileSystem::readText(device / "analytics.jsonl");
        if (!text) return lines;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // A line that does not parse fails the test with its raw text and is left out, so the tests
    // also check the size before they index.
    std::vector<Line> lines() const {
        std::vector<Line> out;
        for (const auto& raw : rawLines()) {
            auto line = engine::JsonUtility::FromJson<Line>(raw);
            EXPECT_TRUE(line) << raw;
            if (line) out.push_back(*line);
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse: the engine needs the directory's
    // path and the SDK needs the engine.
    testsupport::TempDir device{"quon-analytics"};
    engine::Engine engine;
    DeviceAnalytics sdk;
};

TEST_F(AnalyticsTest, EventsAfterASuccessfulCheckAreOneJsonLineEach) {
    EXPECT_EQ(check(), DependencyStatus::Available);
    ASSERT_TRUE(sdk.defaultApp());
    EXPECT_EQ(sdk.defaultApp()->name, "default");
    EXPECT_EQ(sdk.defaultApp()->appId, "nl.example.walks");

    sdk.logEvent(AnalyticsEvents::APP_OPEN);
    // Two frames between the events let the test compare the difference in frames, whatever number
    // check() left the engine at.
    engine.step(2);
    sdk.logEvent("POI_LOADED");

    auto seen = lines();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, "app_open");
    EXPECT_EQ(seen[0].app_id, "nl.example.walks");
    EXPECT_EQ(seen[0].time, "2026-12-22T10:15:30Z");
    EXPECT_EQ(seen[1].event, "POI_LOADED");
    EXPECT_EQ(seen[1].frame, seen[0].frame + 2);
}

TEST_F(AnalyticsTest, NamesThatLookLikeJsonOrLinesStayInsideTheirLine) {
    check();
    // Unescaped, the quote and brace would close the first object and the newline would start a
    // second one with the event "forged". Two parsed lines and an unchanged name show that it was
    // escaped on writing and restored on reading.
    const std::string name = "evil\"},\n{\"event\":\"forged";
    sdk.logEvent(name);
    sdk.logEvent(AnalyticsEvents::LOGIN);
    auto seen = lines();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, name);
    EXPECT_EQ(seen[1].event, "login");
}

TEST_F(AnalyticsTest, WithoutASuccessfulCheckThereIsNoAppAndNothingIsWritten) {
    sdk.logEvent(AnalyticsEvents::APP_OPEN);  // before any check
    EXPECT_FALSE(sdk.defaultApp());
    for (DependencyStatus status : {DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableUpdateRequired,
                                    DependencyStatus::UnavailableDisabled}) {
        // The status is set before the check, because the check is what reports it and decides
        // about the app.
        sdk.setDependencyStatus(status);
        EXPECT_EQ(check(), status);
        sdk.logEvent(AnalyticsEvents::TUTORIAL_BEGIN);
        EXPECT_FALSE(sdk.defaultApp());
    }
    // Asked once at the end, this covers the event before any check and the three logged in the
    // loop.
    EXPECT_FALSE(engine::FileSystem::exists(device / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsReported) {
    // A directory that already has the file's name makes opening it for writing fail, without any
    // change of permissions.
    std::filesystem::create_directories(device / "analytics.jsonl");
    check();
    // Cleared after the check, so only a warning from logEvent can satisfy the expectation.
    engine::Log::clearCaptured();
    sdk.logEvent(AnalyticsEvents::APP_OPEN);
    EXPECT_TRUE(engine::Log::contains("[Analytics] could not write", engine::LogLevel::Warning));
}

TEST_F(AnalyticsTest, StatusAndAppComeFromTheSettings) {
    engine::Settings settings;
    settings.setOverride("analytics.dependencies=update_required");
    settings.setOverride("analytics.app_name=walks");
    settings.setOverride("analytics.app_id=1:walks:android");
    sdk.configure(settings);
    EXPECT_EQ(check(), DependencyStatus::UnavailableUpdateRequired);

    engine::Log::clearCaptured();
    // An unknown word does not change the status: update_required from the first configure stays,
    // and the warning names the setting's key.
    settings.setOverride("analytics.dependencies=sure");
    sdk.configure(settings);
    EXPECT_EQ(sdk.dependencyStatus(), DependencyStatus::UnavailableUpdateRequired);
    EXPECT_TRUE(engine::Log::contains("analytics.dependencies", engine::LogLevel::Warning));

    settings.setOverride("analytics.dependencies=available");
    sdk.configure(settings);
    check();
    // Only now is there an app to look at, since the earlier check ended with an unavailable
    // status. It takes its name and id from the settings instead of "default" and the application
    // identifier.
    EXPECT_EQ(sdk.defaultApp()->name, "walks");
    sdk.logEvent("x");
    EXPECT_EQ(lines().at(0).app_id, "1:walks:android");
}

TEST_F(AnalyticsTest, TheEnginesDeviceSdkWritesIntoThatEnginesDevice) {
    DeviceAnalytics& shared = Analytics::device();
    EXPECT_EQ(&Analytics::sdk(), &shared);
    EXPECT_EQ(shared.eventsFile(), device.path() / "analytics.jsonl");
    // An instance built without an engine has no device to write to, so its path is empty.
    EXPECT_TRUE(DeviceAnalytics().eventsFile().empty());
}

}  // namespace
