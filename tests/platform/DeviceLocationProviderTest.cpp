/*
 * Checks how positions given to the simulated device become location fixes. setPosition raises its
 * fix inside the call, while playTrack raises fixes from the engine's frames as their times come
 * due, and either one ends a track that is still playing. Frames last a fixed 0.25 s, so frame n
 * falls at n * 0.25 s and the expected frames can be worked out by hand. The last test covers the
 * static LocationProviders, whose device provider follows the current engine.
 */
#include "platform/map/DeviceLocationProvider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "platform/map/LocationProviders.h"
#include "tests/support/TempDir.h"

using platform::DeviceLocationProvider;
using platform::GeoCoordinate;
using platform::Location;
using platform::LocationProviders;
using platform::TimedPosition;

namespace {

// Records every fix a provider raises, with the engine frame it arrived in.
struct Recorder {
    // The two lists run in parallel: entry i of frames is the frame in which entry i of fixes
    // arrived.
    std::vector<Location> fixes;
    std::vector<std::uint64_t> frames;
};

class DeviceLocationProviderTest : public testing::Test {
protected:
    DeviceLocationProviderTest() : engine(device.path()) { engine.useFixedClock(0.25); }

    // The listener stays registered and writes into the fixture, so call this once per provider; a
    // second call would record each fix twice.
    void record(DeviceLocationProvider& provider) {
        provider.onLocationUpdated().addListener([this](const Location& fix) {
            seen.fixes.push_back(fix);
            seen.frames.push_back(engine.time().frameCount);
        });
    }

    testsupport::TempDir device{"quon-location"};
    engine::Engine engine;
    Recorder seen;
};

TEST_F(DeviceLocationProviderTest, NoFixBeforeTheFirstPosition) {
    DeviceLocationProvider provider(engine);
    EXPECT_EQ(provider.currentLocation().latitudeLongitude, (GeoCoordinate{0.0, 0.0}));
    // This flag is what tells "no position yet" from a real position at 0, 0.
    EXPECT_FALSE(provider.currentLocation().isLocationServiceEnabled);
}

TEST_F(DeviceLocationProviderTest, SetPositionRaisesOneFixAtOnce) {
    DeviceLocationProvider provider(engine);
    record(provider);
    engine.step(2);  // engine time 0.5
    provider.setPosition({52.0, 5.0}, 4.0f);

    // No step lies between the call and this check, so the fix was raised within setPosition and
    // stamped with the engine time of that moment.
    ASSERT_EQ(seen.fixes.size(), 1u);
    EXPECT_EQ(seen.fixes[0].latitudeLongitude, (GeoCoordinate{52.0, 5.0}));
    EXPECT_EQ(seen.fixes[0].accuracy, 4.0f);
    EXPECT_DOUBLE_EQ(seen.fixes[0].timestamp, 0.5);
    EXPECT_TRUE(seen.fixes[0].isLocationServiceEnabled);
    EXPECT_EQ(provider.currentLocation().latitudeLongitude, (GeoCoordinate{52.0, 5.0}));

    engine.step(3);  // a fixed position is not repeated every frame
    EXPECT_EQ(seen.fixes.size(), 1u);
}

TEST_F(DeviceLocationProviderTest, TrackReplaysOnTheEngineTime) {
    DeviceLocationProvider provider(engine);
    record(provider);
    engine.step(4);  // time 1.0: the track starts here
    provider.playTrack({
        {0.0, {52.0, 5.0}},
        {0.5, {52.1, 5.0}},
        {0.6, {52.2, 5.0}},   // due at 1.6, first seen in the frame at 1.75
        {0.7, {52.3, 5.0}},   // also due by 1.75: a second fix in the same frame
        {2.0, {52.4, 5.0}},
    });
    EXPECT_TRUE(provider.isPlayingTrack());
    EXPECT_TRUE(seen.fixes.empty());  // fixes arrive with the frames, not with the call

    engine.step(8);  // up to time 3.0
    ASSERT_EQ(seen.fixes.size(), 5u);
    // Due times count from the playTrack call at 1.0. The point at 0.0 waits for the next frame, 5
    // (1.25 s); 0.5 is due at 1.5, frame 6; 0.6 and 0.7 are due at 1.6 and 1.7 and share frame 7
    // (1.75 s); 2.0 is due at 3.0, frame 12.
    EXPECT_EQ(seen.frames, (std::vector<std::uint64_t>{5, 6, 7, 7, 12}));
    EXPECT_EQ(seen.fixes[2].latitudeLongitude.x, 52.2);
    EXPECT_EQ(seen.fixes[3].latitudeLongitude.x, 52.3);
    EXPECT_DOUBLE_EQ(seen.fixes[4].timestamp, 3.0);
    // The track ends with its last point, and that point stays the current location.
    EXPECT_FALSE(provider.isPlayingTrack());
    EXPECT_EQ(provider.currentLocation().latitudeLongitude, (GeoCoordinate{52.4, 5.0}));
}

TEST_F(DeviceLocationProviderTest, SetPositionEndsATrackAndANewTrackReplacesTheOld) {
    DeviceLocationProvider provider(engine);
    record(provider);
    // One step raises the first point at 0.25. setPosition then adds the second fix and drops the
    // point due at 0.5, which the four further frames would otherwise have shown.
    provider.playTrack({{0.25, {1.0, 1.0}}, {0.5, {2.0, 2.0}}});
    engine.step();
    provider.setPosition({9.0, 9.0});
    engine.step(4);
    ASSERT_EQ(seen.fixes.size(), 2u);
    EXPECT_EQ(seen.fixes[1].latitudeLongitude, (GeoCoordinate{9.0, 9.0}));

    // The count goes on from the two fixes above: 3.0 comes from the first track, 5.0 from its
    // replacement, and 4.0 is dropped with the old track.
    provider.playTrack({{0.25, {3.0, 3.0}}, {0.5, {4.0, 4.0}}});
    engine.step();
    provider.playTrack({{0.25, {5.0, 5.0}}});
    engine.step(4);
    ASSERT_EQ(seen.fixes.size(), 4u);
    EXPECT_EQ(seen.fixes[2].latitudeLongitude.x, 3.0);
    EXPECT_EQ(seen.fixes[3].latitudeLongitude.x, 5.0);
}

TEST_F(DeviceLocationProviderTest, ListenerMovingTheDeviceDoesNotChangeTheFixOthersSee) {
    DeviceLocationProvider provider(engine);
    std::vector<double> second;
    provider.onLocationUpdated().addListener([&](const Location& fix) {
        // The condition also stops the recursion: the nested fix has x 2.0, so it does not move
        // the device again.
        if (fix.latitudeLongitude.x == 1.0) provider.setPosition({2.0, 2.0});
    });
    provider.onLocationUpdated().addListener([&](const Location& fix) { second.push_back(fix.latitudeLongitude.x); });
    // Both points are due in the same frame. The first one's listener calls setPosition while the
    // provider is still working through the track, and 7.0 must not follow.
    provider.playTrack({{0.0, {1.0, 1.0}}, {0.0, {7.0, 7.0}}});
    engine.step(2);
    // The nested fix reaches the second listener first; the track ended with it.
    EXPECT_EQ(second, (std::vector<double>{2.0, 1.0}));
    EXPECT_EQ(provider.currentLocation().latitudeLongitude.x, 2.0);
}

TEST_F(DeviceLocationProviderTest, DeviceProviderBelongsToTheCurrentEngine) {
    // This local name hides the fixture's temporary directory for the rest of the test.
    DeviceLocationProvider& device = LocationProviders::device();
    EXPECT_EQ(&LocationProviders::device(), &device);
    EXPECT_EQ(&LocationProviders::defaultProvider(), &device);
    record(device);
    device.playTrack({{0.25, {52.0, 5.0}}});
    engine.step();
    EXPECT_EQ(seen.fixes.size(), 1u);  // driven by this engine's run loop

    DeviceLocationProvider simulated;
    LocationProviders::setDefaultProvider(&simulated);
    EXPECT_EQ(&LocationProviders::defaultProvider(), &simulated);
    // Null brings back the engine's own device provider. It is set before the local provider goes
    // out of scope, so the default does not keep pointing at a destroyed object.
    LocationProviders::setDefaultProvider(nullptr);
    EXPECT_EQ(&LocationProviders::defaultProvider(), &device);

    {
        testsupport::TempDir otherDevice{"quon-location"};
        // The newest engine is the current one while it lives. After this block the outer engine
        // is current again, with the same provider object as before.
        engine::Engine other(otherDevice.path());
        EXPECT_NE(&LocationProviders::device(), &device);
    }
    EXPECT_EQ(&LocationProviders::device(), &device);
}

}  // namespace
