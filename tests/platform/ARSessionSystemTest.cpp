/*
 * Steps a DeviceARSessionSystem through checks, installs and capability changes, and pins the
 * engine frame on which each state shows up. A request is not answered when it is made: a test
 * sets the device support, calls checkAvailability or install, and must step the engine before it
 * reads the new state. Announced states are collected in a list on the fixture, which the rows of
 * a loop share, so each row clears it and builds its own system.
 */
#include "platform/ar/DeviceARSessionSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "platform/ar/ARFramework.h"
#include "tests/support/TempDir.h"

using platform::ARDeviceSupport;
using platform::ARFramework;
using platform::ARSessionState;
using platform::ARSessionStateChangedEventArgs;
using platform::DeviceARSessionSystem;

namespace {

struct Host : engine::ComponentOf<Host> {};

class ARSessionSystemTest : public testing::Test {
protected:
    ARSessionSystemTest() : engine(device.path()) {}

    // Every state the system announces, in order.
    void record(DeviceARSessionSystem& system) {
        // The listener writes to the fixture's list, so the fixture must outlive the system. Call
        // this once per system, since a second listener would enter each state twice.
        system.stateChanged().addListener([this](const ARSessionStateChangedEventArgs& e) { seen.push_back(e.state); });
    }

    // Declared before engine because members are built in this order and the constructor reads
    // device.path(); on teardown the engine is destroyed first.
    testsupport::TempDir device{"quon-ar"};
    engine::Engine engine;
    std::vector<ARSessionState> seen;
};

TEST_F(ARSessionSystemTest, CheckAnswersFromTheDeviceCapabilityOnTheNextFrame) {
    struct Row {
        ARDeviceSupport support;
        ARSessionState answer;
    };
    // An undetermined device still completes the check: the request ends, but the state stays at
    // CheckingAvailability instead of reaching a verdict.
    for (const Row& row : {Row{ARDeviceSupport::Supported, ARSessionState::Ready},
                           Row{ARDeviceSupport::Unsupported, ARSessionState::Unsupported},
                           Row{ARDeviceSupport::NeedsInstall, ARSessionState::NeedsInstall},
                           Row{ARDeviceSupport::Undetermined, ARSessionState::CheckingAvailability}}) {
        SCOPED_TRACE(std::string(platform::toString(row.support)));
        seen.clear();
        DeviceARSessionSystem system(engine);
        system.setDeviceSupport(row.support);
        record(system);

        auto check = system.checkAvailability();
        EXPECT_FALSE(check->isDone());
        EXPECT_EQ(system.state(), ARSessionState::None);
        engine.step();
        EXPECT_TRUE(check->isDone());
        EXPECT_EQ(system.state(), row.answer);
        EXPECT_EQ(seen, std::vector<ARSessionState>{row.answer});

        // Asking again gives the same answer and announces nothing new.
        auto again = system.checkAvailability();
        engine.step();
        EXPECT_TRUE(again->isDone());
        EXPECT_EQ(seen.size(), 1u);
    }
}

TEST_F(ARSessionSystemTest, InstallPassesThroughInstallingToItsOutcome) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "succeeds" : "fails");
        seen.clear();
        DeviceARSessionSystem system(engine);
        system.setDeviceSupport(ARDeviceSupport::NeedsInstall);
        system.setInstallSucceeds(succeeds);
        // The returned request is dropped, yet the check still completes on the next step.
        // Recording starts only after it, so NeedsInstall is not among the states expected below.
        system.checkAvailability();
        engine.step();
        record(system);

        auto install = system.install();
        // An install takes two frames: the first shows Installing with the request still open, the
        // second brings the outcome and closes it.
        engine.step();
        EXPECT_FALSE(install->isDone());
        EXPECT_EQ(system.state(), ARSessionState::Installing);
        engine.step();
        EXPECT_TRUE(install->isDone());
        const ARSessionState outcome = succeeds ? ARSessionState::Ready : ARSessionState::Unsupported;
        EXPECT_EQ(seen, (std::vector<ARSessionState>{ARSessionState::Installing, outcome}));
        EXPECT_EQ(system.deviceSupport(), succeeds ? ARDeviceSupport::Supported : ARDeviceSupport::Unsupported);

        // The check that follows an install sees the new capability.
        system.checkAvailability();
        engine.step();
        EXPECT_EQ(system.state(), outcome);
    }
}

TEST_F(ARSessionSystemTest, InstallOnASupportedDeviceEndsAtOnce) {
    DeviceARSessionSystem system(engine);
    record(system);
    // No capability is set first, so this relies on a new system counting as supported; Installing
    // is then skipped.
    auto install = system.install();
    engine.step();
    EXPECT_TRUE(install->isDone());
    EXPECT_EQ(seen, std::vector<ARSessionState>{ARSessionState::Ready});
}

TEST_F(ARSessionSystemTest, ALaterAnswerArrivesAsAStateChange) {
    DeviceARSessionSystem system(engine);
    system.setDeviceSupport(ARDeviceSupport::Undetermined);
    system.checkAvailability();
    engine.step();
    ASSERT_EQ(system.state(), ARSessionState::CheckingAvailability);

    // A caller that could not get an answer waits for the next change.
    std::vector<std::uint64_t> frames;
    system.stateChanged().addListener([&](const ARSessionStateChangedEventArgs& e) {
        seen.push_back(e.state);
        frames.push_back(engine.time().frameCount);
    });
    // The setter alone announces nothing; the change waits for the next frame. With frameCount at
    // 5 here, the listener has to see 6.
    system.setDeviceSupport(ARDeviceSupport::Supported);
    EXPECT_TRUE(seen.empty());
    const auto frame = engine.time().frameCount;
    engine.step();
    EXPECT_EQ(seen, std::vector<ARSessionState>{ARSessionState::Ready});
    EXPECT_EQ(frames, std::vector<std::uint64_t>{frame + 1});
}

TEST_F(ARSessionSystemTest, CapabilityChangesBeforeTheFirstCheckAnnounceNothing) {
    DeviceARSessionSystem system(engine);
    record(system);
    system.setDeviceSupport(ARDeviceSupport::Unsupported);
    engine.step(2);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(system.state(), ARSessionState::None);
}

TEST_F(ARSessionSystemTest, ARoutineAwaitsTheCheckAndReadsTheState) {
    auto* host = engine.createGameObject("host")->addComponent<Host>();
    ARFramework::device().setDeviceSupport(ARDeviceSupport::Unsupported);
    std::vector<ARSessionState> after;
    // The vector comes in as a parameter because a coroutine keeps its parameters in its own
    // frame, while captures would stay in the lambda object. Only the reference is kept, so the
    // vector has to outlive the routine.
    auto routine = [](std::vector<ARSessionState>& out) -> engine::Routine {
        co_await ARFramework::session().checkAvailability();
        out.push_back(ARFramework::session().state());
    };
    host->startRoutine(routine(after));
    EXPECT_TRUE(after.empty());
    engine.step();
    EXPECT_EQ(after, std::vector<ARSessionState>{ARSessionState::Unsupported});
}

TEST_F(ARSessionSystemTest, CapabilityComesFromTheSettings) {
    engine::Settings settings;
    settings.setOverride("device.ar_support=needs_install");
    settings.setOverride("device.ar_install=fails");
    DeviceARSessionSystem system(engine);
    system.configure(settings);
    EXPECT_EQ(system.deviceSupport(), ARDeviceSupport::NeedsInstall);
    EXPECT_FALSE(system.installSucceeds());

    engine::Log::clearCaptured();
    // Unknown values leave the earlier configuration in place and log a warning that names the
    // key.
    settings.setOverride("device.ar_support=maybe");
    settings.setOverride("device.ar_install=sometimes");
    system.configure(settings);
    EXPECT_EQ(system.deviceSupport(), ARDeviceSupport::NeedsInstall);
    EXPECT_FALSE(system.installSucceeds());
    EXPECT_TRUE(engine::Log::contains("device.ar_support", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::contains("device.ar_install", engine::LogLevel::Warning));
}

TEST_F(ARSessionSystemTest, EachEngineHasItsOwnDeviceFrameworkConfiguredFromTheSharedSettings) {
    engine::Settings::shared().setOverride("device.ar_support=unsupported");
    DeviceARSessionSystem& first = ARFramework::device();
    EXPECT_EQ(&first, &ARFramework::device());
    EXPECT_EQ(first.deviceSupport(), ARDeviceSupport::Unsupported);
    // Clearing the shared settings keeps the override away from the second engine below, which
    // expects Supported.
    engine::Settings::shared().clear();

    DeviceARSessionSystem replacement;
    // The framework gets a pointer to a local, so it must be set back to nullptr before the scope
    // ends; that also brings the device's own session back.
    ARFramework::setSession(&replacement);
    EXPECT_EQ(&ARFramework::session(), &replacement);
    ARFramework::setSession(nullptr);
    EXPECT_EQ(&ARFramework::session(), &first);

    testsupport::TempDir otherDevice{"quon-ar-other"};
    // While both engines are alive, device() answers for the one built last.
    engine::Engine other(otherDevice.path());
    EXPECT_NE(&ARFramework::device(), &first);
    EXPECT_EQ(ARFramework::device().deviceSupport(), ARDeviceSupport::Supported);
}

}  // namespace
