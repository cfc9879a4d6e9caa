// quon check as the content team runs it, against the sample route server's two client apps.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "tests/support/ExpectedImage.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"

namespace {

using quontest::Outcome;
using quontest::quon;

// The sample server and the work folder come from the base class. This class adds only the call of
// quon check.
class CheckCommandTest : public quontest::SampleServerCommandTest {
protected:
    CheckCommandTest() : SampleServerCommandTest("quon-check") {}
    // The test's arguments come last, so a test can add its own --set next to the one for the
    // timeout.
    Outcome check(const std::string& api, std::vector<std::string> args) {
        std::vector<std::string> all = {"check", "--api", api, "--set", "quon.timeout=60"};
        all.insert(all.end(), args.begin(), args.end());
        return quon(work, all);
    }
};

// The map picture embedded in a route's section of the report, decoded.
std::shared_ptr<engine::Texture> mapPictureOf(const std::string& page, int route) {
    // The search is tied to one route's section. A missing section gives npos, which is passed on
    // to start, and a picture found beyond the section's end belongs to another route. Both return
    // nullptr, as does text that does not decode.
    const std::string section = "<section class=\"route\" id=\"route-" + std::to_string(route) + "\">";
    const std::string marker = "data:image/png;base64,";
    const auto at = page.find(section);
    const auto start = at == std::string::npos ? at : page.find(marker, at);
    if (start == std::string::npos || start > page.find("</section>", at)) return nullptr;
    const std::string encoded = page.substr(start + marker.size(), page.find('"', start) - start - marker.size());
    // Base64 turns four characters into three bytes, so this is the largest size the decoder can
    // write.
    std::string png(encoded.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(png.data()),
                                       reinterpret_cast<const unsigned char*>(encoded.data()), static_cast<int>(encoded.size()));
    if (length < 0) return nullptr;
    // EVP_DecodeBlock counts the padding as decoded zero bytes, so they are taken off again.
    // "TQ==" gives a length of 3, of which 3 - 2 = 1 byte is real; "TWE=" gives 3 - 1 = 2.
    png.resize(static_cast<std::size_t>(length) - (encoded.ends_with("==") ? 2 : encoded.ends_with("=") ? 1 : 0));
    return engine::Texture::decode(png);
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa". The tag counted here cannot overlap itself.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(CheckCommandTest, TheBundledAppPassesAndTheBrokenOneFailsWithItsFindingsAndReport) {
    const auto cleanPage = work / "clean.html";
    // With --json the report goes to the standard output alone, which is why it can be parsed
    // whole. The progress, such as routes 5/5, goes to the error output.
    Outcome clean = check(server->routeBaseUrl(), {"--json", "-o", cleanPage.string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    const auto cleanReport = nlohmann::json::parse(clean.out, nullptr, false);
    ASSERT_FALSE(cleanReport.is_discarded()) << clean.out;
    EXPECT_EQ(cleanReport["summary"]["errors"], 0);
    EXPECT_EQ(cleanReport["summary"]["routes"], 5);
    EXPECT_NE(clean.err.find("routes 5/5"), std::string::npos) << clean.err;
    // Each checked route on the map screen, as the app draws it.
    const std::string cleanHtml = quontest::slurp(cleanPage);
    EXPECT_EQ(count(cleanHtml, "<img class=\"map\""), 5u);
    const auto picture = mapPictureOf(cleanHtml, 1001);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(testsupport::ExpectedImage::matches(*picture, QUON_SOURCE_DIR "/tests/tools/quon/expected/check-route-1001.png"));

    const auto page = work / "report.html";
    // --bundle chooses the other client app on the same server. Its errors make the exit status 1,
    // but the JSON and the page are still written.
    Outcome broken = check(server->routeBaseUrl(), {"--bundle", "com.havenstad.broken", "--json", "-o", page.string()});
    EXPECT_EQ(broken.status, 1) << broken.err;
    const auto report = nlohmann::json::parse(broken.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << broken.out;
    EXPECT_EQ(report["summary"]["errors"], 14);
    EXPECT_EQ(report["summary"]["warnings"], 5);
    // The findings are the errors and warnings together: 14 + 5 = 19. A change to the sample data
    // has to change all three numbers.
    EXPECT_EQ(report["findings"].size(), 19u);
    EXPECT_EQ(report["unpublished"][0]["id"], 9004);
    const std::string brokenHtml = quontest::slurp(page);
    EXPECT_NE(brokenHtml.find("theme 901 \u203a colour"), std::string::npos);
    EXPECT_EQ(count(brokenHtml, "<img class=\"map\""), 3u) << "the checked routes, drawn although the app cannot start";

    // Warnings alone pass: every file of the route is above a limit of one byte.
    Outcome warningsOnly = check(server->routeBaseUrl(), {"--route", "1001", "--set", "check.large_file_bytes=1"});
    EXPECT_EQ(warningsOnly.status, 0) << warningsOnly.out;
    EXPECT_NE(warningsOnly.out.find("0 errors"), std::string::npos) << warningsOnly.out;
    // The blank before the 0 matters: without it, "10 warnings" would match as well. Finding no "
    // 0 warnings" shows that the low limit did raise some.
    EXPECT_EQ(warningsOnly.out.find(" 0 warnings"), std::string::npos) << warningsOnly.out;
}

TEST_F(CheckCommandTest, NoServerSetIsAUsageErrorAndAServerThatIsDownExitsWithThree) {
    // This calls quon directly, because check() would pass --api and so set the very value that
    // has to be absent.
    Outcome unset = quon(work, {"check"});
    EXPECT_EQ(unset.status, 2);
    EXPECT_NE(unset.err.find("route.api_url"), std::string::npos) << unset.err;

    // The address is kept before the server stops, so the run gets a well-formed URL at which
    // nothing answers. Status 3 keeps this apart from 1, which means the check found errors.
    const std::string api = server->routeBaseUrl();
    server->stop();
    Outcome down = check(api, {});
    EXPECT_EQ(down.status, 3) << down.out << down.err;
    EXPECT_NE(down.err.find("cannot be reached"), std::string::npos) << down.err;
}

}  // namespace
