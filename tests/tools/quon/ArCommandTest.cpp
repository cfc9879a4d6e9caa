// quon ar as its users run it: the sample worlds' timelines and refused input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"

namespace {

using quontest::Outcome;
using quontest::quon;

class ArCommandTest : public testing::Test {
protected:
    Outcome ar(std::vector<std::string> args) {
        std::vector<std::string> all = {"--device", (work / "device").string(), "ar"};
        all.insert(all.end(), args.begin(), args.end());
        return quon(work, all);
    }
    static std::string sample(const std::string& name) { return std::string(QUON_SOURCE_DIR) + "/sample/ar/" + name; }

    testsupport::TempDir work{"quon-ar-cli"};
};

TEST_F(ArCommandTest, TheLostTrackingSampleTimeline) {
    Outcome run = ar({sample("lost-tracking.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected = "AR world " + sample("lost-tracking.json") + " until 6.00s\n" + R"(   0.00s  session    SessionInitializing (Initializing)
   1.00s  session    SessionTracking (None)
   1.00s  event      OnTrackingFound
   1.00s  lifecycle  Tracking
   1.50s  lifecycle  PlanesFound
   1.50s  event      OnPlanesFound
   1.50s  pointcloud hidden
   1.50s  mockplane  at y=-1.20
   3.00s  session    SessionInitializing (ExcessiveMotion)
   3.00s  event      OnTrackingLost
   3.00s  lifecycle  Scanning
   3.50s  session    SessionInitializing (InsufficientFeatures)
   4.50s  session    SessionTracking (None)
   4.50s  event      OnTrackingFound
   4.50s  lifecycle  Tracking
   5.00s  lifecycle  PlanesFound
   5.00s  event      OnPlanesFound
   5.00s  mockplane  at y=-1.25
)";
    EXPECT_EQ(run.out, expected);
}

TEST_F(ArCommandTest, ImagePosesOfTheLibraryAndOfARunTimePicture) {
    Outcome poster = ar({sample("poster.json"), "--json"});
    ASSERT_EQ(poster.status, 0) << poster.err;
    auto report = nlohmann::json::parse(poster.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << poster.out;
    std::vector<std::pair<double, std::vector<double>>> poses;
    for (const auto& line : report["timeline"]) {
        if (line["kind"] == "image") poses.emplace_back(line["time"], line["position"].get<std::vector<double>>());
    }
    // Limited tracking at 2 s answers nobody; the pose at 2.5 s, moved at 3.5 s.
    EXPECT_EQ(poses, (std::vector<std::pair<double, std::vector<double>>>{{2.5, {0.2, 0.1, 1.5}},
                                                                         {3.5, {0.25, 0.1, 1.4}}}));

    Outcome leaflet = ar({sample("leaflet.json"), "--runtime-image", "leaflet=" + sample("leaflet.png") + "@0.21"});
    ASSERT_EQ(leaflet.status, 0) << leaflet.err;
    EXPECT_NE(leaflet.out.find("   1.00s  image      leaflet at (-0.10, -0.20, 0.60) rotation (90, 0, 0)\n"),
              std::string::npos)
        << leaflet.out;
    EXPECT_NE(leaflet.out.find("   2.00s  image      leaflet at (-0.10, -0.20, 0.50)"), std::string::npos);

    // Without the picture the image is in no library and nobody hears of it.
    Outcome unknown = ar({sample("leaflet.json"), "--until", "2.5"});
    ASSERT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_EQ(unknown.out.find("image"), std::string::npos);
    EXPECT_NE(unknown.out.find("until 2.50s"), std::string::npos);
}

TEST_F(ArCommandTest, TheTouchesSampleTapsDragsLocksUnlocksAndTurns) {
    Outcome run = ar({sample("touches.json"), "--object", "draggable@0,-1.15,2.25", "--object",
                      "rotatable@0.6,-1.15,2.25"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string plane = "plane 0000000000000001-0000000000000000";
    const std::string expected = R"(   1.50s  tap        )" + plane + R"( (within polygon) at (0.00, -1.30, 1.43)
   2.00s  drag       Draggable 1 start at (0.00, -1.15, 2.25)
   2.27s  anchor     Draggable 1 to )" + plane + R"( at (-0.10, -1.30, 2.31)
   2.30s  anchor     Draggable 1 tracking Tracking
   2.97s  anchor     Draggable 1 to )" + plane + R"( at (-0.31, -1.30, 1.84)
   3.03s  drag       Draggable 1 end at (-0.32, -1.30, 1.82)
   3.53s  drag       Draggable 1 start at (-0.32, -1.30, 1.82)
   3.63s  lock       Draggable 1 drag locked
   3.63s  lock       Draggable 1 turn locked
   3.63s  drag       Draggable 1 end at (-0.32, -1.30, 1.82)
   4.03s  drag       Draggable 1 start at (-0.32, -1.30, 1.82)
   5.07s  lock       Draggable 1 drag unlocked
   5.07s  lock       Draggable 1 turn unlocked
   5.53s  drag       Draggable 1 end at (-0.32, -1.30, 1.82)
   6.03s  turn       Rotatable 2 start yaw 0
   6.53s  turn       Rotatable 2 end yaw 90
)";
    const auto from = run.out.find("   1.50s  tap");
    ASSERT_NE(from, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(from), expected);
    EXPECT_NE(run.out.find("until 7.50s"), std::string::npos) << "a second after the last touch";

    Outcome usage = ar({sample("touches.json"), "--object", "chair@0,0,0"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("draggable@X,Y,Z or rotatable@X,Y,Z"), std::string::npos) << usage.err;
}

TEST_F(ArCommandTest, RefusedInputSaysWhy) {
    const auto script = work.write("bad.json", R"({"timeline": [{"planes": [{"id": 1, "polygon": [[0, 0], [1, 1]]}]}]})");
    Outcome bad = ar({script.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("timeline[0].planes[0].polygon: needs at least 3 points"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty());

    Outcome usage = ar({sample("floor.json"), "--runtime-image", "leaflet"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("NAME=PICTURE[@WIDTH]"), std::string::npos) << usage.err;
}

}  // namespace
