/*
 * Runs quon poi against one sample server and one device folder that all tests of the suite share.
 * Set-up starts the server, logs in and downloads routes 1001 and 1002; the tests then visit
 * single POIs of those routes. Most visits ask for JSON and check its fields and the order of its
 * events, while the rest read the printed text or the error output. Because the device is shared,
 * a test must not rely on it being new, and a route used in a test has to be downloaded in set-up
 * first.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"
#include "tools/sample-server/lib/SampleServer.h"

using quontest::Outcome;

namespace {

// quon poi on the sample server: the routes are downloaded once for the whole suite.
class PoiCommandTest : public testing::Test {
protected:
    // The order is fixed: app() needs both the server's address and the work folder, and a
    // download needs the login before it. A failed assertion ends the set-up at that point.
    static void SetUpTestSuite() {
        auto options = sampleserver::ServerOptions::bundledSample();
        // An empty log function keeps the server's messages out of the test output.
        options.log = [](const std::string&) {};
        server() = std::make_unique<sampleserver::SampleServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server()->start(0, &error)) << error;
        work() = std::make_unique<testsupport::TempDir>("quon-poi-cli");
        ASSERT_EQ(app({"login", "demo@havenstad.example"}, "Haven&Kade=2027\n").status, 0);
        for (const char* route : {"1001", "1002"}) ASSERT_EQ(app({"download", route, "--yes"}).status, 0);
    }
    static void TearDownTestSuite() {
        server().reset();
        work().reset();
    }
    static std::unique_ptr<sampleserver::SampleServer>& server() {
        static std::unique_ptr<sampleserver::SampleServer> instance;
        return instance;
    }
    // This folder lives as long as the suite and holds the device with its login and downloaded
    // routes. Files that tests write here stay until tear-down, so each needs a name of its own.
    static std::unique_ptr<testsupport::TempDir>& work() {
        static std::unique_ptr<testsupport::TempDir> instance;
        return instance;
    }
    // input is handed to the process along with its arguments; the login uses it for the password,
    // so that it does not stand on the command line.
    static Outcome app(std::vector<std::string> args, const std::string& input = "") {
        std::vector<std::string> all = {"--api", server()->routeBaseUrl(), "--device", (*work() / "device").string(),
                                        "--set", "quon.timeout=60"};
        all.insert(all.end(), args.begin(), args.end());
        return quontest::quon(*work(), all, input);
    }
    // Puts poi before the arguments and --json after them, then returns the parsed report. It
    // checks with EXPECT because an ASSERT cannot be used in a function that returns a value.
    // Output that is no JSON gives a discarded value, on which the caller's checks fail.
    static nlohmann::json visit(std::vector<std::string> args, int status = 0) {
        args.insert(args.begin(), "poi");
        args.push_back("--json");
        Outcome run = app(args);
        EXPECT_EQ(run.status, status) << run.err;
        return nlohmann::json::parse(run.out, nullptr, false);
    }
    // Keeps the order and the repeats of the events, so a test can compare the whole course of a
    // visit.
    static std::vector<std::string> kinds(const nlohmann::json& report) {
        std::vector<std::string> out;
        for (const auto& e : report["events"]) out.push_back(e["kind"]);
        return out;
    }
};

TEST_F(PoiCommandTest, TheCraneIsPlacedAheadWithItsAudio) {
    Outcome run = app({"poi", "1001", "3001"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"Manager: ARPlaceablesManager\n", "Content: placed\n", "Distance: 11.4 m, angle 0.0 degrees\n",
                             "Audio: playing\n", "Final video: none\n", "Tracking: found 1, lost 0\n", "Arrows: none shown\n",
                             "Found: no\n", "Scene left: no\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
    EXPECT_NE(run.out.find("placed: PrefabParent at (0.00, -1.30, 11.43)"), std::string::npos) << "on the floor" << run.out;
    EXPECT_NE(run.out.find("content: loaded (POI_LOADED)"), std::string::npos) << run.out;

    // With an angle of 90 degrees the same distance lies along x instead of z: 11.43 moves from
    // the third number to the first. The size is checked before the numbers are read.
    const auto turned = visit({"1001", "3001", "--angle", "90"});
    ASSERT_EQ(turned["position"].size(), 3u);
    EXPECT_NEAR(turned["position"][0].get<double>(), 11.43, 0.01) << "to the right";
    EXPECT_EQ(turned["arrows"], "right") << "out of view on the right";
}

TEST_F(PoiCommandTest, TheVideoPoiPlaysFindsThePoiPlaysTheFinalVideoAndLeaves) {
    const auto report = visit({"1001", "3004"});
    EXPECT_EQ(report["type"], "video");
    EXPECT_EQ(report["content"], "placed");
    EXPECT_EQ(report["final_video"], "prepared");
    EXPECT_EQ(report["found"], true);
    EXPECT_EQ(report["left_scene"], true);
    // final_video is expected twice, once before the placement and once after the content, so the
    // list cannot be treated as a set.
    const std::vector<std::string> expected = {"final_video", "placed", "tracking", "content", "final_video", "found", "left"};
    auto seen = kinds(report);
    // The arrows events are taken out, so the test fixes the order of the other events without
    // saying when or how often the guidance changes.
    std::erase(seen, "arrows");
    EXPECT_EQ(seen, expected) << report.dump(1);
}

TEST_F(PoiCommandTest, TappingTheHuntsChestFindsItAndTheSelfieIsFramedAndShared) {
    const auto tapped = visit({"1002", "3011", "--tap"});
    EXPECT_EQ(tapped["found"], true);
    EXPECT_EQ(tapped["left_scene"], true);
    EXPECT_EQ(tapped["arrows"], "hidden") << "a hunt's content has no guidance";

    const std::filesystem::path photo = *work() / "selfie.png";
    const auto selfie = visit({"1002", "3013", "--selfie", photo.string()});
    EXPECT_EQ(selfie["found"], true);
    auto picture = engine::Texture::decode(quontest::slurp(photo));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1080);
    EXPECT_EQ(picture->height(), 1920);
    // The point is 10 pixels from the left edge and halfway down the 1920 rows, so it lies on the
    // frame and not in the photo.
    EXPECT_EQ(picture->pixel(10, 960), (engine::Texture::Color32{0xf2, 0xc1, 0x4e, 255})) << "the sample's selfie frame";
    // The share field is a string that itself holds JSON, so it is parsed a second time.
    const auto share = nlohmann::json::parse(selfie["share"].get<std::string>(), nullptr, false);
    EXPECT_EQ(share["mime_type"], "text/html");
    EXPECT_EQ(share["chooser_title"], "Select sharing app");
    // What is shared is the screenshot in the device's own files, not the copy that --selfie
    // writes to the given path.
    EXPECT_EQ(share["file"], (*work() / "device" / "files" / "screenshot.png").string());
}

TEST_F(PoiCommandTest, RoutesNotOnTheDeviceAndUnknownPoisExitWithOne) {
    // Set-up does not download route 2001, so the run fails on the route. The next one uses a
    // downloaded route and so gets as far as looking for the POI.
    Outcome missing = app({"poi", "2001", "3031"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("route 2001 is not on this device"), std::string::npos) << missing.err;
    Outcome unknown = app({"poi", "1001", "9999"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("POI 9999 is not one of route 1001's POIs"), std::string::npos) << unknown.err;
    // The same POI is visited with success in another test, so it is the request for a selfie that
    // fails here.
    Outcome noSelfie = app({"poi", "1001", "3001", "--selfie", (*work() / "none.png").string()});
    EXPECT_EQ(noSelfie.status, 1);
}

}  // namespace
