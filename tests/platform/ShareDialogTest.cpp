/*
 * Shares requests through an engine rooted in a temporary folder, then reads back the file that
 * ShareDialog::sharesFile() names. Accepted shares must appear there as one JSON object per line,
 * and refused ones must return false. The engine's frame count ends up in the output, so the steps
 * taken before sharing matter.
 */
#include "platform/share/ShareDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using platform::ShareDialog;
using platform::ShareRequest;

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::istringstream in(engine::FileSystem::readText(file).value_or(""));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ShareDialog, EachShareIsOneLineWithItsValuesAsFields) {
    testsupport::TempDir dir{"quon-share"};
    engine::Engine engine{dir.path()};
    const auto photo = dir.write("files/screenshot.png", "png");
    // Two frames pass before sharing, which is where the "frame":2 in both expected lines comes
    // from.
    engine.step(2);

    ShareRequest selfie{"", photo.string(), "", "", "text/html", false, "Select sharing app"};
    ASSERT_TRUE(ShareDialog::share(engine, selfie));
    // Quotes, new lines and shell syntax stay data.
    ShareRequest odd{"line one\n\"two\"; rm -rf ~ $(id)", "", "https://example.invalid/?a=1&b=2", "s`x`", "text/plain", true, "t"};
    ASSERT_TRUE(ShareDialog::share(engine, odd));

    // Splitting on newlines also checks the escaping: a raw line break in the second text would
    // give three entries instead of two.
    const auto written = lines(ShareDialog::sharesFile(engine));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], R"({"text":"","file":")" + photo.string() +
                              R"(","url":"","subject":"","mime_type":"text/html","chooser":false,"chooser_title":"Select sharing app","frame":2})");
    EXPECT_EQ(written[1], R"j({"text":"line one\n\"two\"; rm -rf ~ $(id)","file":"","url":"https://example.invalid/?a=1&b=2","subject":"s`x`","mime_type":"text/plain","chooser":true,"chooser_title":"t","frame":2})j");
}

TEST(ShareDialog, AMissingFileOrAnUnwritableDeviceFailsAndWritesNothing) {
    testsupport::TempDir dir{"quon-share"};
    engine::Engine engine{dir.path()};
    EXPECT_FALSE(ShareDialog::share(engine, ShareRequest{"", (dir / "files/none.png").string()}));
    // This check has to come before the folder is created below, because afterwards something
    // exists at that path.
    EXPECT_FALSE(engine::FileSystem::exists(ShareDialog::sharesFile(engine)));

    std::filesystem::create_directories(ShareDialog::sharesFile(engine));  // a folder in its place
    EXPECT_FALSE(ShareDialog::share(engine, ShareRequest{"hello"}));
}

}  // namespace
