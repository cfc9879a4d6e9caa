/*
 * Checks when the analytics manager passes events on and when it drops them, by reading back the
 * file that the device's analytics writes. A manager starts a dependency check after it is
 * created, so the tests step the engine before they expect an app or a logged failure. Events go
 * through a static call to the one current instance, and they are dropped while there is no
 * instance, before the check has succeeded, after it has failed, and in the editor.
 */
#include "app/state/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/AnalyticsEvents.h"
#include "tests/support/TempDir.h"

using platform::AnalyticsEvents;
using platform::DependencyStatus;

namespace {

class AnalyticsManagerTest : public testing::Test {
protected:
    // The identifier is set before a test creates a manager, because it becomes the id of the app
    // that the manager obtains. Captured lines are cleared since they are shared by the whole
    // process.
    AnalyticsManagerTest() : engine(device.path()) {
        engine.application().setIdentifier("nl.example.walks");
        engine::Log::clearCaptured();
    }

    AnalyticsManager* manager(const std::string& name = "Analytics") {
        return engine.createGameObject(name)->addComponent<AnalyticsManager>();
    }
    // The event names of the device's analytics file, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        auto text = engine::FileSystem::readText(device / "analytics.jsonl");
        // No file means that no event was ever written, so the empty list is how the tests see
        // that everything was dropped.
        if (!text) return names;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) {
            // The 9 is the length of the searched text, so start is the first letter of the name.
            // In {"event":"login"} the match is at 1, the name starts at 10 and the next quote is
            // at 15, which gives 5 characters. The reading relies on each line having an event
            // field.
            const auto start = line.find("\"event\":\"") + 9;
            names.push_back(line.substr(start, line.find('"', start) - start));
        }
        return names;
    }

    testsupport::TempDir device{"quon-analytics-manager"};
    engine::Engine engine;
};

TEST_F(AnalyticsManagerTest, ReadySdkGivesTheAppAndTheAppOpenEvent) {
    AnalyticsManager* analytics = manager();
    EXPECT_EQ(AnalyticsManager::instance.get(), analytics);
    AnalyticsManager::LogAppEvent("POI_LOADED");  // before the SDK is ready: dropped
    engine.step(3);

    ASSERT_TRUE(analytics->app);
    EXPECT_EQ(analytics->app->appId, "nl.example.walks");
    EXPECT_TRUE(engine::Log::contains("initialized default, nl.example.walks", engine::LogLevel::Warning));
    AnalyticsManager::LogAppEvent(AnalyticsEvents::LOGIN);
    AnalyticsManager::LogAppEvent(AnalyticsEvents::TUTORIAL_BEGIN);
    AnalyticsManager::LogAppEvent("POI_LOADED");
    // POI_LOADED appears once although it was logged twice: the early call was dropped and not
    // kept for later. The leading app_open comes from the manager, not from the test.
    EXPECT_EQ(events(), (std::vector<std::string>{"app_open", "login", "tutorial_begin", "POI_LOADED"}));
}

TEST_F(AnalyticsManagerTest, FailedCheckLogsTheStatusAndDropsEveryEvent) {
    // The status is set before the manager exists, so that its check already meets the missing
    // dependency.
    platform::Analytics::device().setDependencyStatus(DependencyStatus::UnavailableMissing);
    AnalyticsManager* analytics = manager();
    engine.step(3);
    EXPECT_FALSE(analytics->app);
    EXPECT_TRUE(engine::Log::contains("Could not resolve all analytics dependencies: missing", engine::LogLevel::Error));
    AnalyticsManager::LogAppEvent(AnalyticsEvents::LOGIN);
    EXPECT_TRUE(events().empty());
}

TEST_F(AnalyticsManagerTest, InTheEditorNothingIsSent) {
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    AnalyticsManager* analytics = manager();
    engine.step(3);
    // The check succeeds in the editor as well; only the sending is held back, app_open included.
    EXPECT_TRUE(analytics->app);
    AnalyticsManager::LogAppEvent(AnalyticsEvents::LOGIN);
    EXPECT_TRUE(events().empty());
}

TEST_F(AnalyticsManagerTest, TheFirstManagerStaysTheInstanceWhileItLives) {
    AnalyticsManager* first = manager("first");
    AnalyticsManager* second = manager("second");
    EXPECT_EQ(AnalyticsManager::instance.get(), first);
    engine.step(3);

    engine.destroy(first->gameObject());
    engine.step();
    // The second manager does not take over when the first is destroyed, so the instance stays
    // empty even though second still has its app.
    EXPECT_FALSE(AnalyticsManager::instance);
    AnalyticsManager::LogAppEvent(AnalyticsEvents::LOGIN);  // no instance: dropped
    // Both checked the SDK and reported the app as opened.
    EXPECT_EQ(events(), (std::vector<std::string>{"app_open", "app_open"}));
    EXPECT_TRUE(second->app);
}

}  // namespace
