/*
 * Runs the content check end to end against a sample route server started inside the test process,
 * and compares the report with the faults planted in the sample apps. The fixture starts the
 * server first and then writes its address and token into the shared settings, which is where a
 * check finds them; they are not passed in its options. Each test narrows the options and asserts
 * on findings, counters and exit status: 0 when there are at most warnings, 1 with an error, 3
 * when the server cannot be reached.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/check/CheckRun.h"
#include "engine/settings/Settings.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

// Given to the server and to the client settings alike, so the two must agree; the broken app's
// test also searches the JSON report for it.
constexpr const char* TOKEN = "check-token";
constexpr const char* BROKEN = "com.havenstad.broken";

// The sample route server with both client apps: the clean bundled one and the broken one.
class ContentCheckTest : public ::testing::Test {
protected:
    // The settings come last because routeBaseUrl() can only name the real port once the server is
    // listening: start() is asked for port 0. If the start fails, ASSERT_TRUE leaves SetUp and the
    // test body is skipped, but TearDown still runs; it finds a server to stop because the pointer
    // is set before the assertion.
    void SetUp() override {
        auto options = sampleserver::ServerOptions::bundledSample();
        options.accessToken = TOKEN;
        options.log = [](const std::string&) {};
        server = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(0, &error)) << error;
        engine::Settings::shared().clear();
        engine::Settings::shared().setOverride("route.access_token", TOKEN);
        engine::Settings::shared().setOverride("route.api_url", server->routeBaseUrl());
    }
    void TearDown() override {
        // One test stops the server itself, so stop() is called a second time here.
        server->stop();
        engine::Settings::shared().clear();
    }

    // A timeout fails the test but does not end it, since EXPECT stays in the function; the
    // outcome is returned either way and callers need not look at timedOut.
    CheckRun::Outcome check(CheckOptions options) {
        auto outcome = CheckRun::execute(options, {}, 60.0);
        EXPECT_FALSE(outcome.timedOut);
        return outcome;
    }
    CheckRun::Outcome check(const std::string& bundle) {
        CheckOptions options;
        options.bundle = bundle;
        return check(options);
    }

    std::unique_ptr<sampleserver::SampleServer> server;
};

// Gives one line per finding, in report order, for the failure messages: a wrong count then shows
// which findings were there.
std::string listed(const CheckReport& report) {
    std::string out;
    for (const auto& f : report.findings) out += f.severity + " [" + f.kind + "] " + f.path + ": " + f.reason + "\n";
    return out;
}

TEST_F(ContentCheckTest, TheBundledAppIsClean) {
    const auto outcome = check("com.havenstad.citywalks");
    const CheckReport& report = outcome.report;
    EXPECT_TRUE(report.findings.empty()) << listed(report);
    EXPECT_EQ(report.exitStatus(), 0);
    EXPECT_EQ(report.routesChecked, 5);
    // An unpublished route is listed apart from the findings, so it leaves the exit status at 0.
    ASSERT_EQ(report.unpublished.size(), 1u);
    EXPECT_EQ(report.unpublished[0].id, 2003);
    EXPECT_GT(report.urlsFetched, 40);
    EXPECT_GT(report.bytes, 0);
}

// The table and the report have to match in both directions. Each of the 19 distinct rows must
// occur exactly once, and the equal totals then rule out a finding that no row names. A new fault
// in the sample app therefore needs a new row here.
TEST_F(ContentCheckTest, EachPlantedFaultOfTheBrokenAppIsFoundOnceWhereItIs) {
    struct Expected {
        const char* severity;
        const char* kind;
        const char* path;  // below "app com.havenstad.broken › "
    };
    const std::vector<Expected> expected = {
        {"warning", "feature", "optional feature custom-compass"},
        {"error", "translation", "language en › translation file"},
        {"error", "branding", "theme 901 › colour"},
        {"error", "reply", "theme 901 › route 9002 › starting point 599"},
        {"error", "media", "theme 901 › route 9001 › image"},
        {"error", "media", "theme 901 › route 9001 › route line"},
        {"error", "media", "theme 901 › route 9001 › POI 93001 › image"},
        {"error", "media", "theme 901 › route 9001 › POI 93002 › audio"},
        {"error", "package", "theme 901 › route 9001 › POI 93003 › 3D model 97003"},
        {"error", "file", "theme 901 › route 9002 › POI 93011 › image"},
        {"warning", "geography", "theme 901 › route 9002 › POI 93012"},
        {"error", "media", "theme 901 › route 9002 › POI 93012 › audio"},
        {"error", "media", "theme 901 › route 9002 › POI 93012 › video"},
        {"error", "geography", "theme 901 › route 9002"},
        {"error", "geography", "theme 901 › route 9002 › navigation point 9602"},
        {"warning", "geography", "app POI 94001"},
        {"warning", "geography", "retailer 95001"},
        {"error", "price", "theme 901 › route 9003"},
        {"warning", "translation", "theme 901 › route 9001 › POI 93002"},
    };
    const auto outcome = check(BROKEN);
    const CheckReport& report = outcome.report;
    for (const Expected& e : expected) {
        // The escape is the same › that the table's literals contain. Whole paths are compared, so
        // a finding on a parent or child record does not count for a row.
        const std::string path = std::string("app com.havenstad.broken \u203a ") + e.path;
        const auto count = std::count_if(report.findings.begin(), report.findings.end(), [&](const CheckFinding& f) {
            return f.path == path && f.kind == e.kind && f.severity == e.severity;
        });
        EXPECT_EQ(count, 1) << e.severity << " [" << e.kind << "] " << path << "\n" << listed(report);
    }
    EXPECT_EQ(report.findings.size(), expected.size()) << listed(report);
    EXPECT_EQ(report.exitStatus(), 1);
    // ASSERT rather than EXPECT, because the next line indexes the first element.
    ASSERT_EQ(report.unpublished.size(), 1u);
    EXPECT_EQ(report.unpublished[0].id, 9004);
    // Route 9001's image, route line, three POI faults and the missing English name.
    ASSERT_EQ(report.routes.size(), 3u);
    EXPECT_EQ(report.routes[0].id, 9001);
    EXPECT_EQ(report.routes[0].pois, 3);
    EXPECT_EQ(report.findingsBelow(report.routes[0].path), 6);
    // Tokens never reach the report.
    EXPECT_EQ(report.json().find(TOKEN), std::string::npos);
}

TEST_F(ContentCheckTest, NamedRoutesOnlyAndHeadOnlyCountsBytesWithoutJudgingBodies) {
    CheckOptions options;
    options.bundle = BROKEN;
    options.routes = {9001};
    options.headOnly = true;
    options.languages = {"nl"};
    const CheckReport report = check(options).report;
    EXPECT_EQ(report.routesChecked, 1);
    // The full check of this app lists route 9004 here; naming routes leaves it out.
    EXPECT_TRUE(report.unpublished.empty());
    // The picture that does not decode and the route line that gives no coordinates are
    // bodies; with HEAD only their bytes are counted.
    for (const CheckFinding& f : report.findings) {
        EXPECT_EQ(f.path.find("route 9002"), std::string::npos) << f.path;
        EXPECT_EQ(f.reason.find("decode"), std::string::npos) << f.reason;
        EXPECT_EQ(f.reason.find("coordinates"), std::string::npos) << f.reason;
    }
    EXPECT_GT(report.bytes, 0);
}

TEST_F(ContentCheckTest, AFileAboveTheLimitIsAWarning) {
    CheckOptions options;
    options.bundle = "com.havenstad.citywalks";
    options.routes = {1001};
    // Low enough that files of route 1001 exceed it, so the check has something to warn about.
    options.largeFileBytes = 1000;
    const CheckReport report = check(options).report;
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(report.findings.empty());
    for (const CheckFinding& f : report.findings) {
        EXPECT_EQ(f.severity, "warning");
        EXPECT_THAT(f.reason, ::testing::HasSubstr("above the limit of 1000 bytes")) << f.path;
    }
    EXPECT_EQ(report.exitStatus(), 0);
}

TEST_F(ContentCheckTest, TheAppsServiceOfTheBundledAppIsCleanAndAnUnknownIdentifierIsAnError) {
    // SetUp sets only the route service. The apps service and the storage its files come from need
    // their own base URLs, which the same server provides.
    engine::Settings::shared().setOverride("apps.api_url", server->apiBaseUrl());
    engine::Settings::shared().setOverride("storage.base_url", server->storageBaseUrl());
    CheckOptions options;
    options.bundle = "com.havenstad.citywalks";
    options.routes = {1001};
    options.appsIdentifier = "havenstad-citywalks";
    options.appsVersion = 3;
    std::vector<std::string> fetched;
    // The callback holds a reference to the list, and the copy of the options made for each check
    // shares it, so the list must outlive both checks.
    options.fetching = [&](const std::string& url, bool) { fetched.push_back(url); };
    const CheckReport clean = check(options).report;
    EXPECT_TRUE(clean.findings.empty()) << listed(clean);
    // The projects' packages and the expansion file are fetched as files of the app.
    for (const char* file : {"builds/3/Android/CityWalkHome", "builds/3/Android/citywalk-shared", "builds/3/expansion/welcome.png"}) {
        EXPECT_TRUE(std::any_of(fetched.begin(), fetched.end(), [&](const std::string& url) {
            return url.find(file) != std::string::npos;
        })) << file;
    }

    // Nothing but the identifier changes from the check before, so the single finding can only
    // come from it.
    options.appsIdentifier = "havenstad-nowhere";
    const CheckReport unknown = check(options).report;
    ASSERT_EQ(unknown.findings.size(), 1u) << listed(unknown);
    EXPECT_EQ(unknown.findings[0].path, "app com.havenstad.citywalks \u203a apps service");
    EXPECT_EQ(unknown.exitStatus(), 1);
}

TEST_F(ContentCheckTest, AnUnknownBundleIsAnErrorAndAServerThatIsDownIsUnreachable) {
    EXPECT_EQ(check("com.havenstad.nothing").report.exitStatus(), 1);
    // Read before the stop, so that the address can be rebuilt for a port on which this server no
    // longer listens.
    const int port = server->port();
    server->stop();
    engine::Settings::shared().setOverride("route.api_url", "http://127.0.0.1:" + std::to_string(port) + "/v2/");
    const CheckReport report = check("com.havenstad.citywalks").report;
    EXPECT_TRUE(report.unreachable);
    // An unknown bundle gives 1 because the server answered; no answer at all has a status of its
    // own.
    EXPECT_EQ(report.exitStatus(), 3);
}

}  // namespace
