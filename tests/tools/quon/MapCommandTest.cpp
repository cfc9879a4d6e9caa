// quon map against the sample route server: the pictures it draws, compared with the expected
// ones in tests/tools/quon/expected. QUON_UPDATE_EXPECTED=1 rewrites those files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/media/Texture.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

// One server is shared by the suite, while each test gets its own work folder and so its own
// device.
class MapCommandTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server() = std::make_unique<sampleserver::SampleServer>(sampleserver::ServerOptions::bundledSample());
        std::string error;
        ASSERT_TRUE(server()->start(0, &error)) << error;
    }
    static void TearDownTestSuite() { server().reset(); }
    // The holder is a static inside a function and is returned by reference, so set-up can fill it
    // and tear-down can empty it. It is null before and after that, so map() may only be called
    // from a test.
    static std::unique_ptr<sampleserver::SampleServer>& server() {
        static std::unique_ptr<sampleserver::SampleServer> instance;
        return instance;
    }

    // The shared options go before the word map, the test's own after it. map({}) therefore tests
    // the command with no arguments of its own.
    quontest::Outcome map(std::vector<std::string> args) {
        std::vector<std::string> all = {"--api", server()->routeBaseUrl(), "--device", (work / "device").string(),
                                        "--set", "quon.timeout=60", "map"};
        all.insert(all.end(), args.begin(), args.end());
        return quontest::quon(work, all);
    }

    // The picture matches the expected one: sizes equal, and hardly a pixel differs (font
    // hinting may move an edge by a shade).
    static void expectPicture(const std::filesystem::path& drawn, const std::string& name) {
        const std::filesystem::path expected = std::filesystem::path(QUON_SOURCE_DIR) / "tests/tools/quon/expected" / name;
        // The variable only has to be set; its value is not read. The drawn picture then replaces
        // the expected one and the function returns before any comparison, so such a run proves
        // nothing about the picture.
        if (std::getenv("QUON_UPDATE_EXPECTED")) {
            std::filesystem::copy_file(drawn, expected, std::filesystem::copy_options::overwrite_existing);
            return;
        }
        auto got = engine::Texture::decode(quontest::slurp(drawn));
        auto want = engine::Texture::decode(quontest::slurp(expected));
        ASSERT_TRUE(got) << drawn;
        ASSERT_TRUE(want) << expected << " is missing: run with QUON_UPDATE_EXPECTED=1";
        // The loops read both pictures at the same coordinates, so the sizes have to agree first.
        // A failed assertion leaves only this function, not the test that called it.
        ASSERT_EQ(got->width(), want->width());
        ASSERT_EQ(got->height(), want->height());
        int differing = 0;
        for (int y = 0; y < got->height(); ++y) {
            for (int x = 0; x < got->width(); ++x) {
                const auto a = got->pixel(x, y), b = want->pixel(x, y);
                // A pixel is judged by its most different channel. (200, 100, 50) against (180,
                // 100, 80) differs by 20, 0 and 30, so d is 30 and the pixel counts; a difference
                // of exactly 24 does not.
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
                differing += d > 24 ? 1 : 0;
            }
        }
        // Half a percent of the pixels may differ, rounded down: for 256 x 256 that is 65536 / 200
        // = 327.
        EXPECT_LE(differing, got->width() * got->height() / 200) << name << ": " << differing << " pixels differ";
    }

    testsupport::TempDir work{"quon-map"};
};

TEST_F(MapCommandTest, TheOverviewShowsTilesMarkersAndClusters) {
    const auto run = map({"-o", (work / "map.png").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Map: overview"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 clusters"), std::string::npos) << run.out;
    expectPicture(work / "map.png", "map-overview.png");
}

TEST_F(MapCommandTest, ARouteShowsItsLineAndPoisAndTheZoomCanBeGiven) {
    const auto run = map({"--route", "1002", "--zoom", "17", "-o", (work / "route.png").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Map: route 1002, zoom 17.00"), std::string::npos) << run.out;
    expectPicture(work / "route.png", "map-route-1002.png");

    // Both command lines are well formed but cannot be carried out, an unknown route and a folder
    // that does not exist, so they exit with 1. The zoom of 30 and the missing -o below are usage
    // errors and exit with 2.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--route", "99999", "-o", "x.png"},
                                                {"-o", (work / "missing-folder" / "x.png").string()}}) {
        EXPECT_EQ(map(bad).status, 1) << bad[0];
    }
    EXPECT_EQ(map({"--zoom", "30", "-o", "x.png"}).status, 2);
    EXPECT_EQ(map({}).status, 2) << "the picture's file is required";
}

}  // namespace
