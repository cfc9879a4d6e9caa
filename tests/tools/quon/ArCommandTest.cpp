// quon ar as its users run it: the sample worlds' timelines and refused input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/media/Texture.h"
#include "tests/support/ExpectedImage.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"

namespace {

using quontest::Outcome;
using quontest::quon;

// A new fixture, and with it a new work folder, is made for each test. No device state or picture
// passes from one test to the next.
class ArCommandTest : public testing::Test {
protected:
    // Options that belong to quon as a whole go before the word ar, and the test's own arguments
    // after it. The device folder lies inside the work folder, so runs within one test share a
    // device.
    Outcome ar(std::vector<std::string> args) {
        std::vector<std::string> all = {"--device", (work / "device").string(), "ar"};
        all.insert(all.end(), args.begin(), args.end());
        return quon(work, all);
    }
    static std::string sample(const std::string& name) { return std::string(QUON_SOURCE_DIR) + "/sample/ar/" + name; }
    // The sample's crane template, as built into the build tree.
    static std::string crane(const std::string& how) {
        // Everything after the @ is the strategy and its comma-separated settings.
        // crane("TapOnPlane") ends in poi-harbour-crane:PrefabParent@TapOnPlane, and
        // crane("RelativeTransform,RotationY=45") adds one setting to the strategy.
        return std::string(QUON_BINARY_DIR) + "/sample/Android/poi-harbour-crane:PrefabParent@" + how;
    }
    // The lines of these kinds, from the first one on.
    static std::string linesOf(const std::string& out, const std::vector<std::string>& kinds) {
        // Lines keep the order of the output, not that of the kinds, so a test can compare several
        // kinds as one timeline. A kind listed twice would keep its lines twice.
        std::string kept;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            for (const auto& kind : kinds) {
                // A timeline line spends its first 10 characters on the time: "   0.00s  " is
                // three spaces, five characters and two spaces. The kind starts at index 10. The
                // added blank makes it match as a whole word, and the length check comes first
                // because compare throws when its start lies past the end of the line.
                if (line.size() > 10 && line.compare(10, kind.size() + 1, kind + " ") == 0) kept += line + "\n";
            }
        }
        return kept;
    }

    testsupport::TempDir work{"quon-ar-cli"};
};

// The whole output is compared, so an added, missing or reordered line fails. The script loses
// tracking once: planes are found at 1.50s, lost at 3.00s and found again at 5.00s at another
// height. At 3.50s only the reason changes, which gives a session line but no second
// OnTrackingLost.
TEST_F(ArCommandTest, TheLostTrackingSampleTimeline) {
    Outcome run = ar({sample("lost-tracking.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The header repeats the script's path as it was passed, so it is built with the same sample()
    // call. The raw string opens directly after the newline, because a line break after R"( would
    // become part of the expected text.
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
    // With the last argument false, a parse error gives a discarded value instead of an exception.
    // The check below then fails with the output in its message.
    auto report = nlohmann::json::parse(poster.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << poster.out;
    // The poses are compared as exact doubles, so the report has to print 0.2 in a form that
    // parses to the same double as the literal. A float widened to 0.20000000298 would fail.
    std::vector<std::pair<double, std::vector<double>>> poses;
    for (const auto& line : report["timeline"]) {
        // The kind is tested first, so position is asked only of image lines. The line is const
        // here, and [] on a const object needs the key to exist.
        if (line["kind"] == "image") poses.emplace_back(line["time"], line["position"].get<std::vector<double>>());
    }
    // Limited tracking at 2 s answers nobody; the pose at 2.5 s, moved at 3.5 s.
    EXPECT_EQ(poses, (std::vector<std::pair<double, std::vector<double>>>{{2.5, {0.2, 0.1, 1.5}},
                                                                         {3.5, {0.25, 0.1, 1.4}}}));

    // The argument reads NAME=PICTURE@WIDTH. The name has to be the one the script uses for its
    // image, here leaflet.
    Outcome leaflet = ar({sample("leaflet.json"), "--runtime-image", "leaflet=" + sample("leaflet.png") + "@0.21"});
    ASSERT_EQ(leaflet.status, 0) << leaflet.err;
    // This search includes the rotation and the line's end. The one for 2.00s stops after the
    // position, so it leaves the rotation open.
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
    // Objects are numbered in the order they are given, across both kinds: the draggable becomes
    // Draggable 1 and the rotatable Rotatable 2.
    Outcome run = ar({sample("touches.json"), "--object", "draggable@0,-1.15,2.25", "--object",
                      "rotatable@0.6,-1.15,2.25"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string plane = "plane 0000000000000001-0000000000000000";
    // The lock at 3.63s ends the drag that is under way. The next drag starts at 4.03s while the
    // object is locked and ends at 5.53s, after the unlock at 5.07s, yet both ends stand at
    // (-0.32, -1.30, 1.82): a drag begun under the lock moves nothing. The raw string is cut
    // wherever the plane's id has to be put in.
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
    // The comparison starts at the first tap, so the session and plane lines before it are left
    // open, while everything after it must match to the last line. The assertion has to come
    // first, since substr throws on npos.
    const auto from = run.out.find("   1.50s  tap");
    ASSERT_NE(from, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(from), expected);
    EXPECT_NE(run.out.find("until 7.50s"), std::string::npos) << "a second after the last touch";

    // An object kind that does not exist is a usage error, exit status 2, and the message lists
    // the forms that are accepted.
    Outcome usage = ar({sample("touches.json"), "--object", "chair@0,0,0"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("draggable@X,Y,Z or rotatable@X,Y,Z"), std::string::npos) << usage.err;
}

TEST_F(ArCommandTest, TheSampleCraneIsPlacedByEachStrategyAndDrawnFromAbove) {
    const auto top = work.path() / "top.png";
    // Three placements run side by side in one world. The first keeps the plain name PrefabParent,
    // and the later ones get 2 and 3 in the order of their --place options.
    Outcome run = ar({sample("place.json"), "--place", crane("CenterScreen,Silhouette=Shade,SilhouetteShadeWidth=1,SilhouetteShadeDepth=0.5"),
                      "--place", crane("TapOnPlane"), "--place",
                      crane("RelativeTransform,PositionX=-1.5,PositionY=0.2,PositionZ=4.5,RotationY=45"), "-o",
                      top.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string plane1 = "plane 0000000000000001-0000000000000000", plane2 = "plane 0000000000000002-0000000000000000";
    // PrefabParent 3 keeps PositionY=0.2 above the floor: plane 1 lies at y=-1.30, so it moves to
    // -1.10 once that plane is known. PrefabParent is placed where its preview last stood, (1.53,
    // -1.30, 2.01), and PrefabParent 2 at a point of its own on the plane. Both are placed at
    // 4.03s and reported at 4.07s, while PrefabParent 3 is placed and reported at 0.00s.
    EXPECT_EQ(linesOf(run.out, {"place", "preview", "anchor", "scale"}), R"(   0.00s  place      PrefabParent by CenterScreen: waiting for its pose
   0.00s  place      PrefabParent 2 by TapOnPlane: waiting for its pose
   0.00s  place      PrefabParent 3 by RelativeTransform: waiting for its pose
   0.00s  place      PrefabParent 3 placed at (-1.50, -1.00, 4.50) rotation (0, 45, 0)
   0.00s  scale      PrefabParent 3 1.00
   0.00s  place      PrefabParent 3 reported at (-1.50, -1.00, 4.50)
   1.50s  preview    Silhouette shown at (0.00, -1.30, 1.86)
   1.50s  place      PrefabParent 3 moved to (-1.50, -1.10, 4.50)
   1.50s  anchor     PrefabParent 3 to )" + plane1 + R"( at (-1.50, -1.10, 4.50)
   2.50s  preview    Silhouette moved to (0.78, -1.30, 1.99)
   3.00s  preview    Silhouette moved to (1.53, -1.30, 2.01)
   4.03s  place      PrefabParent confirmed
   4.03s  place      PrefabParent placed at (1.53, -1.30, 2.01) rotation (0, 0, 0)
   4.03s  anchor     PrefabParent to a free anchor at (1.53, -1.30, 2.01)
   4.03s  scale      PrefabParent 1.00
   4.03s  place      PrefabParent 2 placed at (0.93, -1.30, 1.45) rotation (0, 0, 0)
   4.03s  anchor     PrefabParent 2 to )" + plane1 + R"( at (0.93, -1.30, 1.45)
   4.03s  scale      PrefabParent 2 1.00
   4.07s  place      PrefabParent reported at (1.53, -1.30, 2.01)
   4.07s  place      PrefabParent 2 reported at (0.93, -1.30, 1.45)
   4.50s  place      PrefabParent 3 moved to (-1.50, -1.25, 4.50)
   4.50s  anchor     PrefabParent 3 to )" + plane2 + R"( at (-1.50, -1.25, 4.50)
)") << run.out;
    // decode takes the file's bytes, not its path. Its result is checked before it is dereferenced
    // for the comparison.
    auto picture = engine::Texture::decode(quontest::slurp(top));
    ASSERT_TRUE(picture) << top;
    EXPECT_TRUE(testsupport::ExpectedImage::matches(*picture, QUON_SOURCE_DIR "/tests/tools/quon/expected/ar-place-top.png"));

    // On the printed poster, turned with it and following it.
    Outcome poster = ar({sample("poster.json"), "--place",
                         crane("ImageTarget,ReferenceImageName=harbour-poster,RespectPoseRotation=true,"
                               "UpdatePositionToTarget=true")});
    ASSERT_EQ(poster.status, 0) << poster.err;
    // The times and positions are those of the image lines for the same script.
    // RespectPoseRotation gives the rotation of 90 degrees, and UpdatePositionToTarget gives the
    // move at 3.50s.
    EXPECT_EQ(linesOf(poster.out, {"place"}), R"(   0.00s  place      PrefabParent by ImageTarget: waiting for its pose
   2.50s  place      PrefabParent placed at (0.20, 0.10, 1.50) rotation (90, 0, 0)
   2.50s  place      PrefabParent reported at (0.20, 0.10, 1.50)
   3.50s  place      PrefabParent moved to (0.25, 0.10, 1.40)
)") << poster.out;

    // On a leaflet that is added as a run-time image, keeping the template's own rotation.
    Outcome leaflet = ar({sample("leaflet.json"), "--place",
                          crane("ImageTarget,ReferenceImageName=leaflet,ReferenceImageTexture=" + sample("leaflet.png") +
                                ",TargetWidth=0.21")});
    ASSERT_EQ(leaflet.status, 0) << leaflet.err;
    // No --runtime-image is passed here: the template's ReferenceImageTexture and TargetWidth
    // settings bring the picture in. The leaflet itself is turned by (90, 0, 0), so a rotation of
    // zero shows that the pose's rotation was not taken over.
    EXPECT_NE(leaflet.out.find("   1.00s  place      PrefabParent placed at (-0.10, -0.20, 0.60) rotation (0, 0, 0)\n"),
              std::string::npos)
        << leaflet.out;
}

TEST_F(ArCommandTest, RefusedPlacementsSayWhy) {
    // One refused command line. The args are appended to a common start, and says is a part of the
    // error output, not all of it.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    // Nothing creates this path. It serves both as a package that does not exist and as a folder
    // that cannot be written to.
    const std::string missing = work.path().string() + "/nothing-here";
    // Status 2 is for arguments that are wrong in themselves: a bad form, an unknown strategy or
    // setting, a value that is no number, a required setting left out. Status 1 is for well-formed
    // arguments that fail once carried out: no such package or template, or a picture that cannot
    // be written.
    const std::vector<Case> cases = {
        {{"--place", "crane@TapOnPlane"}, 2, "wants PACKAGE:TEMPLATE before the @"},
        {{"--place", crane("Hover")}, 2, "the strategy is TapOnPlane, CenterScreen, ImageTarget or RelativeTransform"},
        {{"--place", crane("TapOnPlane,Colour=red")}, 2, "no setting Colour"},
        {{"--place", crane("RelativeTransform,PositionY=high")}, 2, "PositionY=high wants a finite number"},
        {{"--place", crane("ImageTarget")}, 2, "ImageTarget needs ReferenceImageName=NAME"},
        {{"--place", missing + ":PrefabParent@TapOnPlane"}, 1, missing},
        {{"--place", std::string(QUON_BINARY_DIR) + "/sample/Android/poi-harbour-crane:Statue@TapOnPlane"}, 1,
         "poi-harbour-crane has no template Statue (templates: PrefabParent)"},
        {{"--place", crane("CenterScreen,Silhouette=Outline")}, 1, "Silhouette=Outline names no template"},
        {{"--place", crane("TapOnPlane"), "-o", missing + "/top.png"}, 1, "cannot write"},
    };
    for (const auto& c : cases) {
        // The script and the short --until are the same for every case, so the case's own
        // arguments are what makes the run fail.
        std::vector<std::string> args = {sample("floor.json"), "--until", "0.5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = ar(args);
        // args[1] is the placement text and names the case in a failure message, so each case
        // needs at least two arguments.
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args[1] << ": " << run.err;
    }
}

TEST_F(ArCommandTest, TheLegacySampleWaitsForTheMarkerSdkAndShowsTheOverlayAndTheCameraPicture) {
    const auto picture = work.path() / "camera.png";
    Outcome run = ar({sample("legacy.json"), "--legacy", "--overlay",
                      "--place", crane("RelativeTransform,OrientationType=Device,PositionY=0.5,PositionZ=3"),
                      "--place", crane("TapOnPlane"), "--camera-picture", picture.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // No placement happens before the marker line at 0.97s, although the requests are made at
    // 0.00s. PositionY=0.5 gives y=0.50 here. PrefabParent 2 is never placed, yet the run still
    // exits with 0; the reason goes to the error output.
    EXPECT_EQ(linesOf(run.out, {"marker", "place"}), R"(   0.00s  place      PrefabParent by RelativeTransform: waiting for its pose
   0.00s  place      PrefabParent 2 by TapOnPlane: waiting for its pose
   0.97s  marker     started
   0.97s  place      PrefabParent placed at (0.00, 0.50, 3.00) rotation (0, 0, 0)
   0.97s  place      PrefabParent reported at (0.00, 0.50, 3.00)
   2.47s  marker     paused
   2.97s  marker     resumed
)");
    EXPECT_NE(run.err.find("strategy TapOnPlane is not implemented in the marker mode"), std::string::npos) << run.err;
    const auto overlay = run.out.find("Debug overlay\n  Origin pos: (0.00, 0.00, 0.00)\n  Lifecycle state: Tracking\n"
                                      "  Not tracking reason: None\n\n  <b>PrefabParent</b>\n  Placed: true\n"
                                      "  Pos: (0.00, 0.50, 3.00)\n");
    EXPECT_NE(overlay, std::string::npos) << run.out;
    // The overlay prints both objects under the same name without a number, so Placed: false is
    // what tells the second section from the first. It must be the last one before the log viewer.
    EXPECT_NE(run.out.find("  <b>PrefabParent</b>\n  Placed: false\n\nLog viewer (last "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[VuforiaPlaceablesManager] reporting PrefabParent as placed\n"), std::string::npos);

    // The grabber's picture is the camera's, mirrored about the vertical axis.
    auto bytes = engine::FileSystem::readText(picture);
    auto original = engine::FileSystem::readText(sample("leaflet.png"));
    ASSERT_TRUE(bytes && original);
    auto grabbed = engine::Texture::decode(*bytes);
    auto seen = engine::Texture::decode(*original);
    ASSERT_TRUE(grabbed && seen);
    // The mirrored column below is computed from the width of the original, so the widths have to
    // agree before pixels are compared.
    ASSERT_EQ(grabbed->width(), seen->width());
    // Every seventh pixel in each direction is enough to show a wrong flip, and it keeps the loop
    // short.
    for (int y = 0; y < seen->height(); y += 7) {
        for (int x = 0; x < seen->width(); x += 7) {
            // Column x of the grabbed picture is compared with the column equally far from the
            // right edge. In a picture 100 wide, x=7 is checked against 100 - 1 - 7 = 92. Alpha is
            // not compared.
            const auto a = grabbed->pixel(x, y), b = seen->pixel(seen->width() - 1 - x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }
    }

    // A script without a picture gives the grabber none.
    Outcome none = ar({sample("floor.json"), "--until", "0.5", "--camera-picture", picture.string()});
    // The picture file of the first run still exists, so it is the status and the message that
    // show the refusal, not a missing file.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("--camera-picture: the AR camera gives no picture"), std::string::npos) << none.err;
}

TEST_F(ArCommandTest, RefusedInputSaysWhy) {
    // The polygon has two points, one too few. The message has to name the place in the script,
    // with indexes counted from 0.
    const auto script = work.write("bad.json", R"({"timeline": [{"planes": [{"id": 1, "polygon": [[0, 0], [1, 1]]}]}]})");
    Outcome bad = ar({script.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("timeline[0].planes[0].polygon: needs at least 3 points"), std::string::npos) << bad.err;
    // The script is refused before even the header line is printed, so nobody mistakes part of a
    // timeline for a result.
    EXPECT_TRUE(bad.out.empty());

    // Without the = there is no picture to read, so this is a usage error and not a failed run.
    Outcome usage = ar({sample("floor.json"), "--runtime-image", "leaflet"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("NAME=PICTURE[@WIDTH]"), std::string::npos) << usage.err;
}

}  // namespace
