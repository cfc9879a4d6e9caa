/*
 * Checks the text of the session logger's lines and where they go: to the engine's log and to the
 * list kept for the newest logger component, which the static calls write to. Clock, offset and
 * culture are set before the first line and put back at the end, since they are static settings
 * that would carry over into other tests.
 */
#include "placeablestoolkit/logging/SessionLogger.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "tests/support/TempDir.h"

using RerivavOveda::PlaceablesToolkit::SessionLogger;

namespace {

TEST(SessionLoggerTest, LinesCarryTheLocalTimeInTheCulturesTextAndFillTheLoggersLog) {
    testsupport::TempDir device{"quon-session-logger"};
    engine::Engine engine(device.path());
    using namespace std::chrono;
    // 21:05:09 plus the offset of 120 minutes gives 23:05:09 in the lines. The Dutch culture
    // writes 4 May 2026 as 4-5-2026, without leading zeros.
    engine::Clock::fix(sys_days{year{2026} / 5 / 4} + hours{21} + minutes{5} + seconds{9});
    engine::Clock::setLocalOffset(minutes{120});
    engine::Culture::setCurrent("nl-NL");
    engine::Log::clearCaptured();

    engine.createGameObject("Logger")->addComponent<SessionLogger>();
    // Held on to, so that the second logger's log can be told from the first.
    auto log = SessionLogger::debugLog();
    ASSERT_TRUE(log);
    SessionLogger::LogInfo("LifecycleManager", "Lifecycle state changed to Tracking");
    SessionLogger::LogWarning("GestureManager", "no camera");
    EXPECT_EQ(log->m_LogItems, (std::vector<std::string>{
                                   "[4-5-2026 23:05:09][LifecycleManager] Lifecycle state changed to Tracking",
                                   "[4-5-2026 23:05:09][GestureManager] no camera"}));
    EXPECT_TRUE(engine::Log::contains("[4-5-2026 23:05:09][LifecycleManager] Lifecycle", engine::LogLevel::Info));
    EXPECT_TRUE(engine::Log::contains("[GestureManager] no camera", engine::LogLevel::Warning));

    // A new logger keeps a new log.
    engine.createGameObject("Logger 2")->addComponent<SessionLogger>();
    EXPECT_NE(SessionLogger::debugLog(), log);
    EXPECT_TRUE(SessionLogger::debugLog()->m_LogItems.empty());

    engine::Culture::setCurrent("");
    engine::Clock::reset();
}

}  // namespace
