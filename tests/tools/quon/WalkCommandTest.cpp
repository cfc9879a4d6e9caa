/*
 * Runs the walk command as a process of its own and checks what it reports while it follows a
 * recorded GPX track. A route has to be on the device first, so the main test sees the refusal,
 * then logs in, downloads and walks; these separate runs share the device folder that app() passes
 * each time. Questions during the walk are answered from standard input or by --yes. The other
 * test gives it a track with an impossible coordinate.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"

using quontest::Outcome;

namespace {

const std::string TRACK = std::string(QUON_SOURCE_DIR) + "/sample/tracks/route-1002.gpx";

class WalkCommandTest : public quontest::SampleServerCommandTest {
protected:
    WalkCommandTest() : SampleServerCommandTest("quon-walk") {}
};

TEST_F(WalkCommandTest, TheSampleTreasureHuntIsWalkedAlongItsTrackOnceDownloaded) {
    Outcome missing = app({"walk", "1002", "--track", TRACK});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("route 1002 is not on this device; download it first"), std::string::npos) << missing.err;

    // The password is typed on standard input, ended by the newline, and so stays out of the
    // arguments.
    ASSERT_EQ(app({"login", "demo@havenstad.example"}, "Haven&Kade=2027\n").status, 0);
    ASSERT_EQ(app({"download", "1002", "--yes"}).status, 0);

    // The first question is declined, the second one accepted; end of input declines the rest.
    Outcome walk = app({"walk", "1002", "--track", TRACK}, "n\ny\n");
    ASSERT_EQ(walk.status, 0) << walk.err;
    EXPECT_NE(walk.out.find("Bij de bolders: 40.0 m"), std::string::npos) << walk.out;
    // A navigation point without a POI still counts as reached and is reported with 0; it adds
    // nothing to the total of triggered POIs.
    EXPECT_NE(walk.out.find("reached Bij de bolders (navigation point 601): no POI 0"), std::string::npos) << walk.out;
    EXPECT_NE(walk.out.find("reached De Netten (navigation point 602): POI 3011 \"De Netten\""), std::string::npos);
    EXPECT_NE(walk.out.find("popup \"Je hebt de schat gevonden!\": Open camera"), std::string::npos) << walk.out;
    EXPECT_NE(walk.out.find("pushes scene ARFoundation"), std::string::npos);
    EXPECT_NE(walk.out.find("opens https://www.google.com/maps/search/?api=1&query=53.212,4.976"), std::string::npos)
        << "the accepted question is about De Netten\n" << walk.out;
    EXPECT_NE(walk.out.find("POIs triggered: 3\n"), std::string::npos) << walk.out;

    // The same walk as one document, with a fixed heading and every question answered yes.
    Outcome json = app({"walk", "1002", "--track", TRACK, "--json", "--heading", "90", "--yes"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto report = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << json.out;
    EXPECT_EQ(report["route_id"], 1002);
    EXPECT_EQ(report["pois_triggered"], 3);
    std::vector<std::string> kinds;
    int urls = 0;
    for (const auto& e : report["events"]) {
        // Fixes are left out because they would stand between the events whose order is compared
        // below.
        if (e["kind"] != "fix") kinds.push_back(e["kind"]);
        if (e["kind"] == "url") ++urls;
    }
    // With --yes no question is declined, so all four searches open, where the text run accepted
    // one.
    EXPECT_EQ(urls, 4) << "one search per point that was far away";
    const std::vector<std::string> opening = {"popup", "url", "trigger", "popup", "url", "trigger", "popup", "push"};
    // Has to be an ASSERT: the comparison below takes the first 8 kinds and would run past the end
    // of a shorter list. Later events are not compared.
    ASSERT_GE(kinds.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 8), opening) << json.out;
}

TEST_F(WalkCommandTest, ATrackThatIsNoWalkIsRefusedBeforeTheStartUp) {
    // Latitude ends at 90, so 95 is impossible. Nothing was downloaded in this test, so a missing
    // route would also give 1; only the message shows that the track was checked first.
    const auto bad = work.write("bad.gpx", "<gpx><trk><trkseg><trkpt lat=\"95\" lon=\"4\"/></trkseg></trk></gpx>");
    Outcome run = app({"walk", "1002", "--track", bad.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot be walked: point 1 lies outside"), std::string::npos) << run.err;
    EXPECT_EQ(app({"walk", "--help"}).status, 0);
}

}  // namespace
