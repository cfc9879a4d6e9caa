/*
 * Checks how GPX text becomes a timed track, which input is refused and with what reason, and how
 * a track replays. A read gives either the points or nothing plus a message in the optional error
 * string. Points of all track segments and routes join into one list, with times in seconds from
 * the first point. The last test takes a file through the reader, the device location provider and
 * the compass.
 */
#include "platform/map/GpxReader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Compass.h"
#include "platform/map/LocationProviders.h"
#include "tests/support/TempDir.h"

using platform::GpxReader;
using platform::TimedPosition;

namespace {

// Puts a body inside a valid gpx root. The raw string begins directly with the XML declaration,
// since nothing, not even a space, may stand before it.
std::string gpx(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">)" +
           body + "</gpx>";
}

TEST(GpxReaderTest, ReadsTrackAndRoutePointsWithTheirTimes) {
    const std::string text = gpx(R"(
  <wpt lat="1" lon="1"><name>not walked</name></wpt>
  <trk><name>Haven</name>
    <trkseg>
      <trkpt lat="53.2100" lon="4.9700"><ele>2</ele><time>2026-05-01T10:00:00Z</time></trkpt>
      <trkpt lat=" 53.2101 " lon="4.9701"><time>2026-05-01T10:00:02.5Z</time></trkpt>
    </trkseg>
    <trkseg><trkpt lat="-12.5" lon="-179.5"><time>2026-05-01T12:00:05+02:00</time></trkpt></trkseg>
  </trk>
  <rte><rtept lat="90" lon="180"/><rtept lat="-90" lon="-180"/></rte>)");
    std::string error;
    const auto track = GpxReader::read(text, &error);
    ASSERT_TRUE(track) << error;
    ASSERT_EQ(track->size(), 5u);
    // The third point's 12:00:05+02:00 is 10:00:05Z, hence 5.0. The two route points carry no
    // time, so each comes one second after the point before it: 6.0 and 7.0. The waypoint is not
    // part of the walk and gives no entry.
    const double times[] = {0.0, 2.5, 5.0, 6.0, 7.0};
    for (std::size_t i = 0; i < track->size(); ++i) EXPECT_DOUBLE_EQ((*track)[i].time, times[i]) << i;
    // The latitude is written with spaces around it, which are accepted.
    EXPECT_EQ((*track)[1].position, (platform::GeoCoordinate{53.2101, 4.9701}));
    EXPECT_EQ((*track)[2].position, (platform::GeoCoordinate{-12.5, -179.5}));

    // Mixes untimed and timed points. The third has the first real time but still comes a second
    // after its predecessor, at 2.0; the fourth is three seconds later by the clock, so it lands
    // at 5.0.
    const auto untimed = GpxReader::read(gpx(R"(<rte><rtept lat="1" lon="2"/><rtept lat="1" lon="3"/>
        <rtept lat="1" lon="4"><time>2026-05-01T10:00:00Z</time></rtept><rtept lat="1" lon="5"><time>2026-05-01T10:00:03Z</time></rtept></rte>)"));
    ASSERT_TRUE(untimed);
    EXPECT_DOUBLE_EQ((*untimed)[1].time, 1.0) << "points without times come a second apart";
    EXPECT_DOUBLE_EQ((*untimed)[2].time, 2.0);
    EXPECT_DOUBLE_EQ((*untimed)[3].time, 5.0);
}

TEST(GpxReaderTest, RefusesWhatIsNoSoundWalk) {
    struct Case {
        std::string text;
        // Looked for as a part of the message, so a row may give just the piece that tells its
        // case apart.
        std::string reason;
    };
    // Leaves the track and segment open after one good point; each row adds its bad point and
    // closes them. The messages count points from 1, so the bad one is point 2.
    const std::string pt = R"(<trk><trkseg><trkpt lat="1" lon="1"/>)";
    // A comma decimal is refused, not read as 1. The last row shows that given-out times count
    // too: the untimed second point gets 1.0 s, so a third point half a second after the first is
    // earlier than it.
    const Case cases[] = {
        {"", "not XML"},
        {"<gpx><trk>", "not XML"},
        {"<kml/>", "no <gpx> element"},
        {gpx(""), "no track or route points"},
        {R"(<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY big "aaaaaaaaaa">]><gpx><rte><rtept lat="1" lon="1"><name>&big;</name></rtept></rte></gpx>)",
         "DTD"},
        {gpx(pt + R"(<trkpt lat="nan" lon="1"/></trkseg></trk>)"), "point 2 has no finite lat and lon"},
        {gpx(pt + R"(<trkpt lat="inf" lon="1"/></trkseg></trk>)"), "point 2 has no finite"},
        {gpx(pt + R"(<trkpt lat="1,5" lon="1"/></trkseg></trk>)"), "point 2 has no finite"},
        {gpx(pt + R"(<trkpt lon="1"/></trkseg></trk>)"), "point 2 has no finite"},
        {gpx(pt + R"(<trkpt lat="90.0001" lon="1"/></trkseg></trk>)"), "point 2 lies outside"},
        {gpx(pt + R"(<trkpt lat="0" lon="-180.5"/></trkseg></trk>)"), "point 2 lies outside"},
        {gpx(pt + R"(<trkpt lat="0" lon="0"><time>yesterday</time></trkpt></trkseg></trk>)"), "point 2 has a time that is no"},
        {gpx(R"(<trk><trkseg><trkpt lat="1" lon="1"><time>2026-05-01T10:00:05Z</time></trkpt>
             <trkpt lat="1" lon="1"><time>2026-05-01T10:00:04Z</time></trkpt></trkseg></trk>)"),
         "point 2 is earlier than the point before it"},
        {gpx(R"(<trk><trkseg><trkpt lat="1" lon="1"><time>2026-05-01T10:00:00Z</time></trkpt><trkpt lat="1" lon="1"/>
             <trkpt lat="1" lon="1"><time>2026-05-01T10:00:00.5Z</time></trkpt></trkseg></trk>)"),
         "point 3 is earlier"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(GpxReader::read(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << "\n" << error;
    }
    std::string error;
    EXPECT_FALSE(GpxReader::readFile("/nonexistent/walk.gpx", &error));
    EXPECT_EQ(error, "cannot read /nonexistent/walk.gpx");
}

TEST(GpxReaderTest, AReadTrackReplaysOnTheDeviceAndTurnsACompassThatFollowsTravel) {
    testsupport::TempDir device("quon-gpx");
    engine::Engine engine(device.path());
    engine.useFixedClock(0.25);
    // The route goes north, east, stands still, then south. Without times its points fall at 0, 1,
    // 2, 3 and 4 s.
    const auto file = device.write("walk.gpx", gpx(R"(<rte><rtept lat="52" lon="5"/><rtept lat="52.001" lon="5"/>
        <rtept lat="52.001" lon="5.001"/><rtept lat="52.001" lon="5.001"/><rtept lat="52" lon="5.001"/></rte>)"));
    const auto track = GpxReader::readFile(file);
    ASSERT_TRUE(track);
    auto& compass = engine::Compass::device();
    compass.setEnabled(true);
    auto& provider = platform::LocationProviders::device();
    std::vector<float> headings;
    // Reads the heading inside the notification, so the compass must already have taken in the fix
    // when this listener runs.
    provider.onLocationUpdated().addListener([&](const platform::Location&) { headings.push_back(compass.trueHeading()); });
    provider.playTrack(*track);
    // Twenty frames of 0.25 s are 5 s, enough to pass the last point at 4 s.
    engine.step(20);
    ASSERT_EQ(headings.size(), 5u);
    EXPECT_EQ(headings[0], 0.0f) << "the first fix has no move before it";
    EXPECT_NEAR(headings[1], 0.0f, 1e-3f) << "north";
    EXPECT_NEAR(headings[2], 90.0f, 0.1f) << "east";
    EXPECT_NEAR(headings[3], 90.0f, 0.1f) << "standing still keeps the heading";
    EXPECT_NEAR(headings[4], 180.0f, 0.1f) << "south";
}

}  // namespace
