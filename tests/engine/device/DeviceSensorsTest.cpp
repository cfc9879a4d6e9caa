/*
 * Drives the simulated compass, location service and orientation sensor of a device through an
 * engine whose clock advances a fixed amount per step. Values are set directly or played from a
 * timed script, and the tests step the engine to reach the script's times. Status changes of the
 * location service also wait for a step, while direct settings can be read back at once.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/DeviceServices.h"
#include "engine/core/Engine.h"
#include "engine/device/Compass.h"
#include "engine/device/LocationService.h"
#include "engine/device/OrientationSensor.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class DeviceSensorsTest : public ::testing::Test {
protected:
    // Each step is a quarter of a second, so script times of 0.5 and 1.0 fall exactly on frames.
    DeviceSensorsTest() : engine(device.path()) { engine.useFixedClock(0.25); }
    // Declared before the engine because members are built in this order: the engine needs the
    // directory's path, and the directory must outlive it.
    testsupport::TempDir device{"quon-sensors"};
    Engine engine;
};

TEST_F(DeviceSensorsTest, TheCompassReadsOnlyWhenEnabled) {
    Compass& compass = Compass::device();
    EXPECT_EQ(&compass, &Compass::device()) << "one per device";
    // Headings wrap into one turn, so -90 is kept as 270. While the compass is disabled it reads
    // zero, yet the value set here must reappear once it is enabled.
    compass.setHeading(-90.0f);
    EXPECT_EQ(compass.trueHeading(), 0.0f);
    EXPECT_EQ(compass.rawVector(), glm::vec3(0.0f));
    compass.setEnabled(true);
    EXPECT_EQ(compass.trueHeading(), 270.0f);
    compass.setFieldStrength(48.0f);
    EXPECT_NEAR(glm::length(compass.rawVector()), 48.0f, 1e-4f);
    // Facing west, north lies to the right of the phone.
    EXPECT_GT(compass.rawVector().x, 0.0f);
    EXPECT_NEAR(compass.rawVector().y, 0.0f, 1e-4f);
}

TEST_F(DeviceSensorsTest, TheCompassFollowsAScriptOrTheDirectionOfTravel) {
    Compass& compass = Compass::device();
    compass.setEnabled(true);
    engine.step();
    // The entries are out of time order on purpose; the one at 0.0 must apply at once. Two steps
    // of 0.25 reach 90, two more reach the last entry, and 725 wraps to 5 after two full turns.
    compass.playScript({{0.5, 90.0f}, {0.0, 10.0f}, {1.0, 725.0f}});
    EXPECT_EQ(compass.trueHeading(), 10.0f);
    engine.step(2);
    EXPECT_EQ(compass.trueHeading(), 90.0f);
    engine.step(2);
    EXPECT_EQ(compass.trueHeading(), 5.0f);
    compass.reportTravelHeading(180.0);
    EXPECT_EQ(compass.trueHeading(), 5.0f) << "a script is not steered by travel";
    // Travel headings count only after this switch; the report of 180 made during the script is
    // not applied later.
    compass.followTravel();
    compass.reportTravelHeading(-45.0);
    EXPECT_EQ(compass.trueHeading(), 315.0f);

    Settings settings;
    // The setting is text. Configuring with it fixes the heading and ends the following of travel
    // set up above.
    settings.setOverride(Compass::HEADING_SETTING, "42.5");
    compass.configure(settings);
    EXPECT_EQ(compass.mode(), Compass::Mode::Fixed);
    EXPECT_EQ(compass.trueHeading(), 42.5f);
}

TEST_F(DeviceSensorsTest, TheLocationServiceInitialisesForAFrame) {
    LocationService& location = LocationService::device();
    EXPECT_EQ(location.status(), LocationServiceStatus::Stopped);
    location.start();
    EXPECT_EQ(location.status(), LocationServiceStatus::Initializing);
    engine.step();
    EXPECT_EQ(location.status(), LocationServiceStatus::Running);
    location.start();
    EXPECT_EQ(location.status(), LocationServiceStatus::Running) << "starting a running service changes nothing";
    location.stop();
    EXPECT_EQ(location.status(), LocationServiceStatus::Stopped);

    // The user's refusal shows as Failed after the step. Allowing it again is not enough by
    // itself: start must be called once more.
    location.setEnabledByUser(false);
    location.start();
    engine.step();
    EXPECT_EQ(location.status(), LocationServiceStatus::Failed);
    location.setEnabledByUser(true);
    location.start();
    EXPECT_EQ(location.status(), LocationServiceStatus::Initializing) << "a failed service may be started again";
}

TEST_F(DeviceSensorsTest, TheOrientationIsSetOrScripted) {
    OrientationSensor& sensor = OrientationSensor::device();
    EXPECT_EQ(sensor.orientation(), DeviceOrientation::Portrait);
    EXPECT_TRUE(sensor.autorotateToLandscapeLeft);
    // One step reaches 0.25, before the entry, so Portrait remains; the second reaches 0.5 and
    // turns the device.
    sensor.playScript({{0.5, DeviceOrientation::LandscapeLeft}});
    engine.step();
    EXPECT_EQ(sensor.orientation(), DeviceOrientation::Portrait);
    engine.step();
    EXPECT_EQ(sensor.orientation(), DeviceOrientation::LandscapeLeft);
    // A direct setting takes effect at once, without a step, even after a script has been played.
    sensor.setOrientation(DeviceOrientation::FaceUp);
    EXPECT_EQ(sensor.orientation(), DeviceOrientation::FaceUp);

    EXPECT_EQ(deviceOrientationName(DeviceOrientation::LandscapeLeft), "LandscapeLeft");
    // Names are matched without regard to case, hyphens or underscores; an unknown one gives an
    // empty result rather than a default.
    EXPECT_EQ(parseDeviceOrientation("landscape-left"), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(parseDeviceOrientation("PORTRAIT_UPSIDE_DOWN"), DeviceOrientation::PortraitUpsideDown);
    EXPECT_FALSE(parseDeviceOrientation("sideways"));
}

}  // namespace
