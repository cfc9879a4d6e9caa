/*
 * Runs the panorama, scanner and hunt commands against the sample server, with a new device for
 * each test. Every test is a sequence in which the earlier runs leave a login, a downloaded route
 * or a downloaded project on the device for the later ones. The order of the runs is therefore
 * part of what is tested: a refusal for a missing download only happens before that download.
 * Results are checked through the exit status, through lines of the printed text and, for the
 * panorama, through the written picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"

using quontest::Outcome;

namespace {

// The POI experiences' commands on the sample app, one device per test.
class PoiCommandsTest : public quontest::SampleServerCommandTest {
protected:
    PoiCommandsTest() : SampleServerCommandTest("quon-poi") {}
};

TEST_F(PoiCommandsTest, PanoramaShowsThePictureAndAudioThenTheTouchFindsThePoiAndLeaves) {
    // This has to run before the download below, while the device does not yet hold the route. The
    // same command then fails on the route, before any POI is looked up.
    Outcome missing = app({"panorama", "1001", "3003"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("route 1001 is not on this device"), std::string::npos) << missing.err;

    ASSERT_EQ(app({"login", "demo@havenstad.example"}, "Haven&Kade=2027\n").status, 0);
    ASSERT_EQ(app({"download", "1001", "--yes"}).status, 0);
    const auto picture = work / "sphere.png";
    // --touch-after makes the run touch the panorama by itself, and that touch leads to the found
    // POI and the scene being left.
    Outcome run = app({"panorama", "1001", "3003", "--touch-after", "0.2", "-o", picture.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"3003 \"Havenhoofd\"\n", "Picture: 256 x 128\n", "Audio: 1.0 s, playing\n", "Touched: found\n",
                             "Final video: none\n", "Scene left\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    // The sphere shows the downloaded panorama itself.
    const auto written = engine::Texture::decode(quontest::slurp(picture));
    const auto sample = engine::Texture::decode(quontest::slurp(std::string(QUON_SOURCE_DIR) +
                                                                "/sample/bucket/havenstad-citywalks/media/panoramas/pierhead-360.png"));
    ASSERT_TRUE(written && sample);
    // Every pixel has to be equal, with no tolerance, so the written picture may not have been
    // scaled or changed in colour on its way from the server's folder.
    EXPECT_EQ(written->pixels(), sample->pixels());

    // The route is on the device by now, so the message is about the POI and no longer about the
    // route.
    Outcome other = app({"panorama", "1001", "9999"});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("route 1001 has no POI 9999"), std::string::npos) << other.err;
}

TEST_F(PoiCommandsTest, ScannerDownloadsOpensAndClosesTheProjectThenOpensItFromTheDevice) {
    const std::vector<std::string> apps = {"--apps-api", server->apiBaseUrl(), "--storage", server->storageBaseUrl()};
    // before holds options for quon as a whole, after holds options for the scanner.
    // scanner({"--network", "none"}) runs --network none scanner --apps-api ... --storage ..., and
    // {"--close"} as the second argument ends up last.
    auto scanner = [&](std::vector<std::string> before, std::vector<std::string> after = {}) {
        before.push_back("scanner");
        before.insert(before.end(), apps.begin(), apps.end());
        before.insert(before.end(), after.begin(), after.end());
        return app(before);
    };
    // Without the address of the apps API this is a usage error, which is why the other runs go
    // through the lambda that adds it.
    Outcome noApi = app({"scanner"});
    EXPECT_EQ(noApi.status, 2);
    EXPECT_NE(noApi.err.find("--apps-api"), std::string::npos) << noApi.err;

    // Offline on a device that knows the app but not the scanner: only the internet popup.
    ASSERT_EQ(app({"--set", "apps.api_url=" + server->apiBaseUrl(), "--set", "storage.base_url=" + server->storageBaseUrl(),
                   "start"})
                  .status,
              0);
    // No scanner project has been downloaded yet, so without a network there is nothing to open.
    // The popup goes to the error output and the outcome to the standard output.
    Outcome offline = scanner({"--network", "none"});
    EXPECT_EQ(offline.status, 1);
    EXPECT_NE(offline.err.find("You need an internet connection to download print media [ok]"), std::string::npos)
        << offline.err;
    EXPECT_NE(offline.out.find("Scanner not opened"), std::string::npos) << offline.out;

    // This run downloads the project and leaves it on the device. The offline run after it depends
    // on that.
    Outcome online = scanner({}, {"--close"});
    ASSERT_EQ(online.status, 0) << online.err;
    for (const char* line : {"Scanner button: shown\n", "Downloading the scanner project\n",
                             "Loaded the scanner project; scene com.havenstad.citywalks open\n",
                             "Marker SDK: running, focus continuous auto\n", "Scanner closed; back on ZoomableMap\n"}) {
        EXPECT_NE(online.out.find(line), std::string::npos) << line << "\n" << online.out;
    }

    // The same command that failed offline before now succeeds. No "Downloading" in the output
    // shows that the project came from the device.
    Outcome cached = scanner({"--network", "none"});
    ASSERT_EQ(cached.status, 0) << cached.err;
    EXPECT_EQ(cached.out.find("Downloading"), std::string::npos) << cached.out;
    EXPECT_NE(cached.out.find("scene com.havenstad.citywalks open"), std::string::npos) << cached.out;
}

TEST_F(PoiCommandsTest, HuntShowsTheChestRowsWithTheirFindsAndTheFinishOnceEveryPoiIsFound) {
    ASSERT_EQ(app({"login", "demo@havenstad.example"}, "Haven&Kade=2027\n").status, 0);
    ASSERT_EQ(app({"download", "1002", "--yes"}).status, 0);

    Outcome none = app({"hunt", "1002"});
    ASSERT_EQ(none.status, 0) << none.err;
    // A row holds two POIs. The three of this route fill row 1 and half of row 2, so the last
    // place is printed as (empty).
    EXPECT_NE(none.out.find("Row 1: 3011 De Netten [missing] | 3012 De Ankers [missing]\n"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("Row 2: 3013 De Vuurtoren [missing] | (empty)\n"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("Finished: not yet\n"), std::string::npos) << none.out;

    Outcome some = app({"hunt", "1002", "--found", "3011,3012"});
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_NE(some.out.find("Row 1: 3011 De Netten [found] | 3012 De Ankers [found]\n"), std::string::npos) << some.out;
    // Two of three finds are enough for an open chest but not for the finish. The search spans
    // three lines, so they also have to follow each other directly.
    EXPECT_NE(some.out.find("Found 2 of 3\nChest: open\nFinished: not yet\n"), std::string::npos) << some.out;

    Outcome all = app({"hunt", "1002", "--found", "all"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("Found 3 of 3\n"), std::string::npos) << all.out;
    // The finish text and its picture come from the sample route, so a change to that route has to
    // be made here as well.
    EXPECT_NE(all.out.find("Finished: De schat! Maak een selfie met de vuurtorenwachter. (picture 48 x 48)\n"),
              std::string::npos)
        << all.out;

    // x is no number, so the argument itself is wrong and the status is 2. 4242 is a number but no
    // POI of this route, which gives status 1 and a message that names it.
    EXPECT_EQ(app({"hunt", "1002", "--found", "3011,x"}).status, 2);
    Outcome unknown = app({"hunt", "1002", "--found", "4242"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("route 1002 has no POI 4242"), std::string::npos) << unknown.err;
}

}  // namespace
