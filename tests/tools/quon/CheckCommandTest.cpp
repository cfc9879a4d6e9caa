// quon check as the content team runs it, against the sample route server's two client apps.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

using quontest::Outcome;
using quontest::quon;

class CheckCommandTest : public testing::Test {
protected:
    void SetUp() override {
        auto options = sampleserver::ServerOptions::bundledSample();
        options.log = [](const std::string&) {};
        server = std::make_unique<sampleserver::SampleServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server->start(0, &error)) << error;
    }
    Outcome check(const std::string& api, std::vector<std::string> args) {
        std::vector<std::string> all = {"check", "--api", api, "--set", "quon.timeout=60"};
        all.insert(all.end(), args.begin(), args.end());
        return quon(work, all);
    }

    std::unique_ptr<sampleserver::SampleServer> server;
    testsupport::TempDir work{"quon-check"};
};

TEST_F(CheckCommandTest, TheBundledAppPassesAndTheBrokenOneFailsWithItsFindingsAndReport) {
    Outcome clean = check(server->routeBaseUrl(), {"--json"});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    const auto cleanReport = nlohmann::json::parse(clean.out, nullptr, false);
    ASSERT_FALSE(cleanReport.is_discarded()) << clean.out;
    EXPECT_EQ(cleanReport["summary"]["errors"], 0);
    EXPECT_EQ(cleanReport["summary"]["routes"], 5);
    EXPECT_NE(clean.err.find("routes 5/5"), std::string::npos) << clean.err;

    const auto page = work / "report.html";
    Outcome broken = check(server->routeBaseUrl(), {"--bundle", "com.havenstad.broken", "--json", "-o", page.string()});
    EXPECT_EQ(broken.status, 1) << broken.err;
    const auto report = nlohmann::json::parse(broken.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << broken.out;
    EXPECT_EQ(report["summary"]["errors"], 14);
    EXPECT_EQ(report["summary"]["warnings"], 5);
    EXPECT_EQ(report["findings"].size(), 19u);
    EXPECT_EQ(report["unpublished"][0]["id"], 9004);
    EXPECT_NE(quontest::slurp(page).find("theme 901 \u203a colour"), std::string::npos);

    // Warnings alone pass: every file of the route is above a limit of one byte.
    Outcome warningsOnly = check(server->routeBaseUrl(), {"--route", "1001", "--set", "check.large_file_bytes=1"});
    EXPECT_EQ(warningsOnly.status, 0) << warningsOnly.out;
    EXPECT_NE(warningsOnly.out.find("0 errors"), std::string::npos) << warningsOnly.out;
    EXPECT_EQ(warningsOnly.out.find(" 0 warnings"), std::string::npos) << warningsOnly.out;
}

TEST_F(CheckCommandTest, NoServerSetIsAUsageErrorAndAServerThatIsDownExitsWithThree) {
    Outcome unset = quon(work, {"check"});
    EXPECT_EQ(unset.status, 2);
    EXPECT_NE(unset.err.find("route.api_url"), std::string::npos) << unset.err;

    const std::string api = server->routeBaseUrl();
    server->stop();
    Outcome down = check(api, {});
    EXPECT_EQ(down.status, 3) << down.out << down.err;
    EXPECT_NE(down.err.find("cannot be reached"), std::string::npos) << down.err;
}

}  // namespace
