// bin/quon as its users run it, against the sample route server on 127.0.0.1: what each
// command prints and its exit status.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quon/QuonProcess.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

using quontest::Outcome;
using quontest::quon;

// Runs the quon binary again and again and checks its exit status, its two output streams, its
// JSON report and the files it writes. A test chains several runs over one device folder, so what
// one run stores is what the next one finds, and the order of the runs within a test matters. The
// fixture keeps one sample server for the suite and app() puts its address and the test's device
// folder before the arguments; tests about those settings call quon() directly. Answers to
// questions are passed as standard input text. In these tests 0 stands for success, 1 for a
// refused or failed action, 2 for wrong arguments or settings and 3 for a start-up that cannot get
// past the network.
constexpr const char* DEMO_EMAIL = "demo@havenstad.example";
// The & and = separate fields in a URL query or form body, so this password would break a login
// that sent it there unescaped.
constexpr const char* DEMO_PASSWORD = "Haven&Kade=2027";
// Downloading this route takes a login first, and its first download is acquired at the server
// with one createuserroute request.
constexpr int PAID_ROUTE = 1003;

// quon map's picture matches the expected one of tests/tools/quon/expected: the same size,
// and hardly a pixel differs (font hinting may move an edge by a shade).
// QUON_UPDATE_EXPECTED=1 rewrites the expected file instead.
void expectPicture(const std::filesystem::path& drawn, const std::string& name) {
    // The expected pictures live in the source tree, so an update changes the file there, ready to
    // be compared and committed.
    const std::filesystem::path expected = std::filesystem::path(QUON_SOURCE_DIR) / "tests/tools/quon/expected" / name;
    // Only the variable's presence counts, so even QUON_UPDATE_EXPECTED=0 rewrites the file.
    // Nothing is compared in that mode.
    if (std::getenv("QUON_UPDATE_EXPECTED")) {
        // Without overwrite_existing, copy_file would fail on an expected file that is already
        // there.
        std::filesystem::copy_file(drawn, expected, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    auto got = engine::Texture::decode(quontest::slurp(drawn));
    auto want = engine::Texture::decode(quontest::slurp(expected));
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    // The checks on both pictures must come before their sizes are read.
    ASSERT_TRUE(got) << drawn;
    ASSERT_TRUE(want) << expected << " is missing: run with QUON_UPDATE_EXPECTED=1";
    // The loop below walks the drawn picture's coordinates and reads the expected picture at the
    // same ones, so unequal sizes have to stop here.
    ASSERT_EQ(got->width(), want->width());
    ASSERT_EQ(got->height(), want->height());
    int differing = 0;
    for (int y = 0; y < got->height(); ++y) {
        for (int x = 0; x < got->width(); ++x) {
            const auto a = got->pixel(x, y), b = want->pixel(x, y);
            // The largest of the four channel differences decides: a pixel that is 20 off in every
            // channel counts as equal, one that is 25 off in a single channel counts as different.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            differing += d > 24 ? 1 : 0;
        }
    }
    // Half a percent of the pixels may differ, by integer division: a 400 x 300 picture has 120000
    // pixels, so 600 are let through and 601 fail.
    EXPECT_LE(differing, got->width() * got->height() / 200) << name << ": " << differing << " pixels differ";
}

// One sample server for the binary; each test has its own device folder.
class QuonCliTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        auto options = sampleserver::ServerOptions::bundledSample();
        // The callback must be in the options before they are moved into the server below. It
        // locks because the server calls it on its own threads while a test may be counting lines.
        options.log = [](const std::string& line) {
            std::lock_guard lock(requestsMutex());
            requests().push_back(line);
        };
        server() = std::make_unique<sampleserver::SampleServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server()->start(0, &error)) << error;
    }
    // Ends the server with the suite and not at program exit, where the mutex and the list that
    // its log callback uses may already have been destroyed.
    static void TearDownTestSuite() { server().reset(); }
    // The server's request log ("GET /v2/createuserroute 200"), on its threads.
    static std::mutex& requestsMutex() {
        // A static inside the function is built at its first use, and the language makes that safe
        // when several server threads arrive together.
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& requests() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Requests since the last call whose line starts with the text.
    static int takeRequests(const std::string& start) {
        // Counting and clearing happen under one lock, so a line logged in between cannot be lost
        // uncounted.
        std::lock_guard lock(requestsMutex());
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. An empty text matches each line.
        const auto n = std::count_if(requests().begin(), requests().end(),
                                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
        // Drops the lines that did not match as well, so a second call with another prefix does
        // not see them. One call has to cover one stretch of requests.
        requests().clear();
        return static_cast<int>(n);
    }
    // Returns a reference to the pointer itself, so that the suite's set-up can fill it and its
    // tear-down can empty it. It is null outside those two.
    static std::unique_ptr<sampleserver::SampleServer>& server() {
        static std::unique_ptr<sampleserver::SampleServer> instance;
        return instance;
    }

    // quon COMMAND ... on this test's device, online unless the arguments say otherwise.
    Outcome app(std::vector<std::string> args, const std::string& input = "") {
        // These options go before the command name. A test's own arguments follow them and may
        // begin with more options, such as a further --set, before they name the command.
        std::vector<std::string> all = {"--api", server()->routeBaseUrl(), "--device", (work / "device").string(),
                                        "--set", "quon.timeout=60"};
        all.insert(all.end(), args.begin(), args.end());
        // With the default empty input, a run that asks something meets the end of input at once,
        // so such a question stays unanswered and does not block the test.
        return quon(work, all, input);
    }
    nlohmann::json startJson(const std::string& network = "wifi") {
        // Each call is a complete start-up in a new process, so the report shows what the device
        // folder holds and not what an earlier run had in memory.
        Outcome run = app({"start", "--json", "--network", network});
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_EQ(run.status, 0) << run.err;
        // The last argument turns off exceptions: output that is not JSON gives a discarded value,
        // which a caller can test with is_discarded().
        return nlohmann::json::parse(run.out, nullptr, false);
    }
    static const nlohmann::json* route(const nlohmann::json& report, int id) {
        // The result points into the report, which has to outlive it. Calls on a startJson()
        // temporary work because they are used up within the same expression. A route in no theme
        // gives null, so tests check for that before the first use of a route they are not sure
        // of.
        for (const auto& theme : report["themes"]) {
            for (const auto& r : theme["routes"]) {
                if (r["id"] == id) return &r;
            }
        }
        return nullptr;
    }

    // GoogleTest builds a new fixture object for each test, so the folder, with the login, routes
    // and settings kept under it, is not shared between tests.
    testsupport::TempDir work{"quon-cli"};
};

TEST_F(QuonCliTest, UsageErrorsExitWithTwoAndEveryCommandHasHelp) {
    // The first element is spelled out as a vector because the type of the whole list is deduced
    // from it; the bare braces after it give no type. That empty vector is also a case of its own:
    // quon with no command at all.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"fly"}, {"download"}, {"download", "abc"}, {"start", "--network", "cable"},
          {"start", "--location", "north"}, {"--set", "novalue", "start"}}) {
        Outcome run = quon(work, args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args) << run.err;
    }
    // Every command the top-level help lists, so that a new one is covered as it is registered.
    Outcome top = quon(work, {"--help"});
    ASSERT_EQ(top.status, 0);
    // Has to stop the test when the heading is missing: find would give npos, and substr below
    // would throw out_of_range.
    ASSERT_NE(top.out.find("Subcommands:"), std::string::npos) << top.out;
    std::vector<std::string> commands;
    std::istringstream lines(top.out.substr(top.out.find("Subcommands:")));
    for (std::string line; std::getline(lines, line);) {
        // A command's line has exactly two spaces and then a lower-case letter. A wrapped
        // description is indented further and an option starts with a dash, so neither is taken.
        // The size check protects line[2], and the cast keeps islower defined for a negative char.
        if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && std::islower(static_cast<unsigned char>(line[2]))) {
            // Takes the word up to the next space: in a line beginning "  login  " the space is
            // found at 7, and 7 - 2 gives the five letters of login. With no space after the name,
            // npos - 2 is still a count that reaches the end of the line.
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    // Guards the loop below: if the format of the help changed and hardly a name were found, it
    // would pass without having checked much.
    EXPECT_GT(commands.size(), 20u) << top.out;
    for (const std::string& command : commands) {
        Outcome run = quon(work, {command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        // The name after "Usage: quon " shows that this is the command's own help and not the
        // top-level text again.
        EXPECT_NE(run.out.find("Usage: quon " + command), std::string::npos) << command << run.out;
    }
}

TEST_F(QuonCliTest, StartShowsTheAppItsRoutesAndTheRestAsTextAndJson) {
    Outcome text = app({"start"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("App 12 (com.havenstad.citywalks), online provider"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Kadeproeverij"), std::string::npos);
    EXPECT_NE(text.out.find("EUR 2.50"), std::string::npos);
    EXPECT_NE(text.out.find("Retailers (3)"), std::string::npos) << text.out;

    const auto report = startJson();
    // The lookups below need real JSON, so unreadable output stops the test here.
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["status"], "loaded");
    EXPECT_EQ(report["app_id"], 12);
    EXPECT_EQ(report["themes"].size(), 2u);
    // The next line dereferences the pointer, so a report without the route must end the test
    // first.
    ASSERT_NE(route(report, PAID_ROUTE), nullptr);
    EXPECT_EQ((*route(report, PAID_ROUTE))["on_device"], false);
    EXPECT_EQ(report["languages"].size(), 2u);
    EXPECT_FALSE(report["events"].empty());
    EXPECT_FALSE(report["app_pois"].empty());
}

TEST_F(QuonCliTest, StartWithALocationListsEachThemesRoutesNearestFirst) {
    // At starting point 501, which 1001 and 1002 share; 2002 and 2003 share 503.
    Outcome run = app({"start", "--json", "--location", "53.2101,4.9781"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    for (const auto& theme : report["themes"]) {
        // Starts below any distance so that a theme's first route passes, and starts again for
        // each theme because the order holds within a theme only.
        double last = -1;
        for (const auto& r : theme["routes"]) {
            const double d = r["distance_m"].get<double>();
            EXPECT_GE(d, last) << r["id"];
            EXPECT_LT(d, 10000.0) << r["id"];  // every route starts in Havenstad
            last = d;
        }
    }
    // The location given is this route's own starting point, so the distance comes out near zero.
    EXPECT_LT((*route(report, 1002))["distance_m"].get<double>(), 1.0);
    // Exact equality is meant: both distances are measured from the same location to the same
    // starting point.
    EXPECT_EQ((*route(report, 2003))["distance_m"], (*route(report, 2002))["distance_m"]);
    const auto& first = report["themes"][0]["routes"];
    // These two tie on distance, so this also pins how a tie is listed: 1001 stays ahead of 1002.
    EXPECT_EQ((std::vector<int>{first[0]["id"], first[1]["id"]}), (std::vector<int>{1001, 1002}));
}

TEST_F(QuonCliTest, WithoutNetworkOrServerTheStartUpWaitsForTheNetworkAndExitsWithThree) {
    Outcome offline = app({"start", "--network", "none"});
    EXPECT_EQ(offline.status, 3) << offline.err;
    EXPECT_NE(offline.err.find("waiting for the network"), std::string::npos) << offline.err;

    // Online, the server's trouble is named: the URL with its token masked, and the reason.
    Outcome unreachable = quon(work, {"--api", "http://127.0.0.1:9/v2/", "--device", (work / "other").string(), "start"});
    // The run has a device folder of its own, apart from the one the offline start used. The test
    // counts on nothing listening on that port of the loopback address.
    EXPECT_EQ(unreachable.status, 3) << unreachable.err;
    EXPECT_NE(unreachable.err.find("cannot be reached at http://127.0.0.1:9/v2/appid?access_token=***&bundle_id="),
              std::string::npos)
        << unreachable.err;
    EXPECT_EQ(unreachable.err.find("5e2a8c1f"), std::string::npos) << unreachable.err;  // the built-in token
    // Takes what follows the last colon and space. The colons in the URL have no space after them,
    // so they cannot be mistaken for it. More than two characters rules out an empty reason or a
    // bare line end.
    const auto reason = unreachable.err.substr(unreachable.err.rfind(": ") + 2);
    EXPECT_GT(reason.size(), 2u) << unreachable.err;
    // The server does answer here, with 401, yet the status is the same 3 as for a server that
    // cannot be reached; only the message tells the two apart. The token given must not show up in
    // it.
    Outcome refused = app({"--token", "not-the-token", "start"});
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_NE(refused.err.find("refused"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("401"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("not-the-token"), std::string::npos) << refused.err;
}

TEST_F(QuonCliTest, WithoutARouteServerTheStartSaysHowToSetOne) {
    // Calls quon() directly because app() would pass --api. The missing setting counts as a usage
    // error, 2, and not as the 3 of a server that fails to answer.
    Outcome run = quon(work, {"--device", (work / "device").string(), "start"});
    EXPECT_EQ(run.status, 2) << run.err;
    for (const char* way : {"no route server is set", "--api", "route.api_url", "QUON_ROUTE_API_URL"}) {
        EXPECT_NE(run.err.find(way), std::string::npos) << way << ": " << run.err;
    }
}

TEST_F(QuonCliTest, VersionNamesTheProjectTheEngineAndTheLibraries) {
    Outcome run = quon(work, {"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The versions are left open after their first number, so a minor or patch release of a
    // library does not break the test.
    for (const char* name : {"quon 0.", "Quon engine 0.", "libcurl ", "OpenSSL 3", "SQLite 3", "simdjson ", "PCRE2 10"}) {
        EXPECT_NE(run.out.find(name), std::string::npos) << name << ": " << run.out;
    }
}

TEST_F(QuonCliTest, SettingsComeFromTheFileAndTheFlagsOverrideThem) {
    const auto file = work.write("quon.toml", "[route]\napi_url = \"" + server()->routeBaseUrl() +
                                                  "\"\n[device]\nnetwork = \"none\"\n");
    // app() would put the server's address on the command line, and then the address in the file
    // would not be put to the test.
    Outcome fromFile = quon(work, {"--config", file.string(), "--device", (work / "device").string(), "start"});
    EXPECT_EQ(fromFile.status, 3) << fromFile.err;  // the file says: no network
    // Only --network differs from the run before. Going from 3 to 0 shows that the flag wins over
    // the file, and also that the file's api_url was used, since no other address is given.
    Outcome overridden =
        quon(work, {"--config", file.string(), "--device", (work / "device").string(), "--network", "wifi", "start"});
    EXPECT_EQ(overridden.status, 0) << overridden.err;
    // A settings file that is named but does not exist is an error; the run does not fall back on
    // defaults.
    Outcome missing = quon(work, {"--config", (work / "absent.toml").string(), "start"});
    EXPECT_EQ(missing.status, 2);
}

TEST_F(QuonCliTest, LoginTakesThePasswordFromStandardInputAndIsKeptUntilLogout) {
    Outcome wrong = app({"login", DEMO_EMAIL}, "not-the-password\n");
    EXPECT_EQ(wrong.status, 1);
    // The account panel's message for the server's "password incorrect".
    EXPECT_NE(wrong.err.find("Het wachtwoord is onjuist."), std::string::npos) << wrong.err;
    // The message about the failure goes to the error stream, while the state of the login goes to
    // standard output.
    EXPECT_NE(wrong.out.find("Not logged in"), std::string::npos) << wrong.out;

    Outcome right = app({"login", DEMO_EMAIL}, std::string(DEMO_PASSWORD) + "\n");
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_NE(right.out.find("Logged in as demo@havenstad.example"), std::string::npos) << right.out;
    EXPECT_EQ(right.err.find(DEMO_PASSWORD), std::string::npos);  // never echoed or logged

    // This start is a new process, so the user can only come from what the login left in the
    // device folder.
    EXPECT_EQ(startJson()["user"], DEMO_EMAIL);  // restored at the next start
    EXPECT_EQ(app({"logout"}).status, 0);
    EXPECT_EQ(startJson()["user"], "");

    // No password at all is a usage error, 2, unlike a wrong password above, which gives 1.
    Outcome noPassword = app({"login", DEMO_EMAIL});
    EXPECT_EQ(noPassword.status, 2);
}

TEST_F(QuonCliTest, RegisterThenLogInWithTheNewAccountAndResetItsPassword) {
    // The account is made on the server that the whole suite shares, so another test that
    // registers has to use a different address.
    const std::string email = "walker@havenstad.example";
    const std::string password = "dunes&dikes=2027";
    // Registering reads two lines, the password and its repetition.
    Outcome registered = app({"register", email}, password + "\n" + password + "\n");
    ASSERT_EQ(registered.status, 0) << registered.err;
    // The panel logs in with the new account at once.
    EXPECT_NE(registered.out.find("Logged in as walker@havenstad.example"), std::string::npos) << registered.out;
    EXPECT_EQ(app({"logout"}).status, 0);
    // The address is taken now, so the same input is refused with 1, although nobody is logged in
    // on the device.
    Outcome again = app({"register", email}, password + "\n" + password + "\n");
    EXPECT_EQ(again.status, 1) << again.out;
    // The login made by the first registration was ended above, so this one rests on the account
    // that the server keeps.
    EXPECT_EQ(app({"login", email}, password + "\n").status, 0);
    EXPECT_EQ(app({"reset-password", email}).status, 0);
}

TEST_F(QuonCliTest, DownloadAsksTheSizeAcquiresThePaidRouteAndLeavesItOnTheDevice) {
    // --yes answers the questions of a download but does not stand in for a login.
    Outcome anonymous = app({"download", std::to_string(PAID_ROUTE), "--yes"});
    EXPECT_EQ(anonymous.status, 1);
    EXPECT_NE(anonymous.err.find("log in first"), std::string::npos) << anonymous.err;

    ASSERT_EQ(app({"login", DEMO_EMAIL}, std::string(DEMO_PASSWORD) + "\n").status, 0);
    // Without --yes the size question is asked, and the n on standard input turns it down.
    Outcome declined = app({"download", std::to_string(PAID_ROUTE)}, "n\n");
    EXPECT_EQ(declined.status, 1);
    EXPECT_NE(declined.err.find("Download grootte: "), std::string::npos) << declined.err;
    EXPECT_NE(declined.err.find("declined"), std::string::npos) << declined.err;

    // The login is in place by now, so only the unknown route number can be the reason for the 1.
    Outcome unknown = app({"download", "424242", "--yes"});
    EXPECT_EQ(unknown.status, 1);

    Outcome accepted = app({"download", std::to_string(PAID_ROUTE), "--yes"});
    ASSERT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_NE(accepted.out.find("Route 1003 is on the device"), std::string::npos) << accepted.out;
    EXPECT_NE(accepted.err.find("100%"), std::string::npos);  // the progress bar

    // The next start finds it on the device (the offline start-up is the demo's part).
    const auto after = startJson();
    ASSERT_NE(route(after, PAID_ROUTE), nullptr);
    EXPECT_EQ((*route(after, PAID_ROUTE))["on_device"], true);
    // Neither --yes nor any input is given, so a question here would go unanswered and fail the
    // run.
    Outcome again = app({"download", std::to_string(PAID_ROUTE)});
    EXPECT_EQ(again.status, 0) << again.err;  // nothing left to fetch: no size question
    EXPECT_EQ(again.err.find("Download grootte"), std::string::npos) << again.err;

    // With the route on the device the panel offers start and delete, where a device without it is
    // offered the download.
    Outcome panel = app({"route", std::to_string(PAID_ROUTE)});
    ASSERT_EQ(panel.status, 0) << panel.err;
    EXPECT_NE(panel.out.find("On the device: yes"), std::string::npos) << panel.out;
    EXPECT_NE(panel.out.find("start, delete"), std::string::npos) << panel.out;

    // Deleting asks first.
    Outcome kept = app({"delete", std::to_string(PAID_ROUTE)}, "n\n");
    // The capital N in the prompt marks no as the default. A refusal gives 1, and the start below
    // shows that the route is still there.
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("[y/N]"), std::string::npos) << kept.err;
    EXPECT_EQ((*route(startJson(), PAID_ROUTE))["on_device"], true);
    Outcome removed = app({"delete", std::to_string(PAID_ROUTE)}, "y\n");
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(removed.out.find("Route 1003 removed from the device"), std::string::npos) << removed.out;
    // A later start still lists the removed route; only its on_device flag has changed.
    EXPECT_EQ((*route(startJson(), PAID_ROUTE))["on_device"], false);
}

TEST_F(QuonCliTest, CouponsNeedALoginAndAreCheckedByTheServer) {
    Outcome panel = app({"route", std::to_string(PAID_ROUTE)});
    ASSERT_EQ(panel.status, 0) << panel.err;
    EXPECT_NE(panel.out.find("Route 1003: "), std::string::npos) << panel.out;
    EXPECT_NE(panel.out.find("On the device: no"), std::string::npos) << panel.out;
    // The line end belongs to the check: it shows that no further button follows these two.
    EXPECT_NE(panel.out.find("Buttons: download, claim coupon\n"), std::string::npos) << panel.out;

    // Nobody is logged in, so the command asks whether to log in first. With no input the question
    // gets no answer, and the run ends with 1.
    Outcome anonymous = app({"coupon", std::to_string(PAID_ROUTE), "HAVEN-PROEF"});
    EXPECT_EQ(anonymous.status, 1);
    EXPECT_NE(anonymous.err.find("[y/N]"), std::string::npos) << anonymous.err;  // the login question

    ASSERT_EQ(app({"login", DEMO_EMAIL}, std::string(DEMO_PASSWORD) + "\n").status, 0);
    // Logged in, the code itself is judged: the wrong one brings the app's Dutch message and 1,
    // the right one below brings 0.
    Outcome wrong = app({"coupon", std::to_string(PAID_ROUTE), "GEEN-COUPON"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("De coupon was niet geldig"), std::string::npos) << wrong.err;
    Outcome right = app({"coupon", std::to_string(PAID_ROUTE), "HAVEN-PROEF"});
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_NE(right.out.find("Coupon accepted for route 1003"), std::string::npos) << right.out;
    EXPECT_EQ(app({"route", "424242"}).status, 1);
}

// A route's panels, its download, and a POI's camera opened from the running route's POI
// panel, near the POI and far from it.
TEST_F(QuonCliTest, OpenPoiStartsTheRouteTapsThePoiAndOpensItsCameraWithinAHundredMetres) {
    Outcome panel = app({"route", "1001"});
    ASSERT_EQ(panel.status, 0) << panel.err;
    EXPECT_NE(panel.out.find("Time: 60 minuten\nDistance: 2.4 km\n"), std::string::npos) << panel.out;

    // The location is the same as in the run that succeeds below, so the missing download is the
    // only thing that can stop this one.
    Outcome early = app({"open-poi", "1001", "3001", "--location", "53.2104,4.9795"});
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.err.find("download it first"), std::string::npos) << early.err;
    ASSERT_EQ(app({"login", DEMO_EMAIL}, std::string(DEMO_PASSWORD) + "\n").status, 0);
    ASSERT_EQ(app({"download", "1001", "--yes"}).status, 0);

    // The distances fit a POI at 53.2104, 4.979. This position is 0.0005 degrees further east:
    // times about 111.2 km a degree, times cos 53.21 or about 0.6, makes 33 m. The far position
    // below is 0.01 degrees further north, which makes 1112 m.
    Outcome near = app({"open-poi", "1001", "3001", "--location", "53.2104,4.9795"});
    ASSERT_EQ(near.status, 0) << near.err;
    EXPECT_NE(near.out.find("POI 3001: 1. De Oude Kraan\n"), std::string::npos) << near.out;
    EXPECT_NE(near.out.find("Opened \"ARFoundation\" for POI 3001 (33 m away)"), std::string::npos) << near.out;

    // The pierhead's trackable lies on the POI: its panorama opens.
    Outcome panorama = app({"open-poi", "1001", "3003", "--location", "53.2096,4.983"});
    ASSERT_EQ(panorama.status, 0) << panorama.err;
    EXPECT_NE(panorama.out.find("Opened \"360Texture\" for POI 3003"), std::string::npos) << panorama.out;

    Outcome far = app({"open-poi", "1001", "3001", "--location", "53.2204,4.979"});
    EXPECT_EQ(far.status, 1);
    EXPECT_NE(far.err.find("Je bent te ver weg."), std::string::npos) << far.err;
    EXPECT_NE(far.err.find("1112 m away"), std::string::npos) << far.err;

    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"open-poi", "1001", "3002", "--location", "53.2104,4.9795"},
                                                  {"open-poi", "1001", "9999", "--location", "53.2104,4.9795"}}) {
        EXPECT_EQ(app(wrong).status, 1) << wrong[2];  // no camera content; no such POI
    }
    // A location that cannot be read is a usage error, 2, while the failures above concern the
    // route or the POI and give 1.
    EXPECT_EQ(app({"open-poi", "1001", "3001", "--location", "noord"}).status, 2);
}

// The walk a newcomer takes by hand: log in, download a free and a paid route that share a
// 3D package and a texture, start again online and offline, delete the free one.
TEST_F(QuonCliTest, ANewcomersWalkKeepsTheLoginsRoutesAndWhatRoutesShare) {
    ASSERT_EQ(app({"login", DEMO_EMAIL}, std::string(DEMO_PASSWORD) + "\n").status, 0);
    ASSERT_EQ(app({"download", "1001", "--yes"}).status, 0);
    // Empties the log, which also holds the requests of earlier tests and of the download above,
    // so that the count below covers the next run alone.
    takeRequests("");
    ASSERT_EQ(app({"download", std::to_string(PAID_ROUTE), "--yes"}).status, 0);
    EXPECT_EQ(takeRequests("GET /v2/createuserroute"), 1);

    // Every later start restores the login with the routes it owns: nothing is acquired again.
    Outcome again = app({"download", std::to_string(PAID_ROUTE), "--yes"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("User previously aquired route"), std::string::npos) << again.err;
    // The count before this one cleared the log, so zero speaks for the repeated download only.
    EXPECT_EQ(takeRequests("GET /v2/createuserroute"), 0);

    // Deleted while the paid route still uses the shared package and texture, so the delete must
    // remove only what no remaining route needs.
    EXPECT_EQ(app({"delete", "1001", "--yes"}).status, 0);
    // The second round has no network, so the same report has to come from what the device holds.
    for (const char* network : {"wifi", "none"}) {
        // Adds the network to each failure message of its round; the checks themselves do not say
        // which round they belong to.
        SCOPED_TRACE(network);
        const auto report = startJson(network);
        ASSERT_NE(route(report, 1001), nullptr);
        EXPECT_EQ((*route(report, 1001))["on_device"], false);
        EXPECT_EQ((*route(report, PAID_ROUTE))["on_device"], true);  // what it shares with 1001 stayed
        EXPECT_EQ(report["user"], DEMO_EMAIL);
    }
}

// The download's questions are the app's popups; the front end answers them at the
// terminal by pressing the dialog's buttons.
TEST_F(QuonCliTest, PopupQuestionsAreAnsweredAtTheTerminal) {
    ASSERT_EQ(app({"login", DEMO_EMAIL}, std::string(DEMO_PASSWORD) + "\n").status, 0);
    // The warning about mobile data comes first, and declining it ends the download before the
    // size is asked.
    Outcome declined = app({"--network", "mobile", "download", std::to_string(PAID_ROUTE)}, "no\n");
    EXPECT_EQ(declined.status, 1);
    EXPECT_NE(declined.err.find("Je bent niet met wifi verbonden. Toch downloaden? [y/N]"), std::string::npos) << declined.err;
    EXPECT_NE(declined.err.find("download declined (mobile data)"), std::string::npos) << declined.err;

    // One line for each question in the order they are asked: y for mobile data, yes for the size.
    // Short and long answers are both accepted.
    Outcome accepted = app({"--network", "mobile", "download", std::to_string(PAID_ROUTE)}, "y\nyes\n");
    ASSERT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_NE(accepted.err.find("Download grootte: "), std::string::npos) << accepted.err;
    EXPECT_NE(accepted.err.find("100%"), std::string::npos) << "the progress dialog drove the bar";
}

TEST_F(QuonCliTest, SocialLoginRunsOnTheStandInsScriptedAnswers) {
    Outcome cancelled = app({"--set", "social.login=cancel", "login", "--social"});
    EXPECT_EQ(cancelled.status, 1);
    EXPECT_NE(cancelled.out.find("Not logged in"), std::string::npos) << cancelled.out;
    // The email and the user id are scripted as well, and the login that follows reports that
    // email.
    Outcome social = app({"--set", "social.login=success", "--set", "social.email=kapitein@havenstad.example",
                          "--set", "social.user_id=777000111", "login", "--social"});
    ASSERT_EQ(social.status, 0) << social.err;
    EXPECT_NE(social.out.find("Logged in as kapitein@havenstad.example"), std::string::npos) << social.out;
    EXPECT_EQ(social.err.find("777000111"), std::string::npos) << "the user id is a password";
    EXPECT_EQ(app({"login"}).status, 2) << "EMAIL or --social";
}

TEST_F(QuonCliTest, EventsShowTheCalendarInTheDeviceCultureAndARowsDetail) {
    // The number for --open is the one printed before the row, counted from 1. The culture is set
    // explicitly because the dates below are in the Dutch form, day first and without leading
    // zeros.
    Outcome run = app({"--set", "device.culture=nl-NL", "events", "--open", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Row 1 is even and row 2 is odd, as when rows are counted from 0.
    EXPECT_NE(run.out.find(" 1. Havenfestival | 18-6-2027 - 20-6-2027 | even | image"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" 2. Vismarkt bij nacht | 9-7-2027 - 9-7-2027 | odd"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Werfplein 1, Havenstad"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Drie dagen muziek op de kades."), std::string::npos) << run.out;
    // The address goes into the link percent-encoded, with each space as %20.
    EXPECT_NE(run.out.find("Navigate: https://www.google.com/maps/dir/?api=1&destination=Werfplein%201"),
              std::string::npos) << run.out;
    // There is no ninth event, so the row cannot be opened and the run fails with 1.
    EXPECT_EQ(app({"events", "--open", "9"}).status, 1);
}

TEST_F(QuonCliTest, RetailersShowNearestFirstByCategoryWithADetailsLinksAndDiscount) {
    // nl-NL writes decimals with a comma, so this run also shows that the culture does not reach
    // the coordinates in the link, where a comma separates latitude from longitude.
    Outcome run = app({"--set", "device.culture=nl-NL", "retailers", "--location", "53.19,4.9795", "--open", "1", "--discount"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each entry is a stretch of output, and one that spans several lines also pins their order
    // with nothing in between. Two retailers fill a row, so the third stands in row 2 beside an
    // empty place.
    for (const char* line : {"Retailers entry: shown\n", "Categories: HORECA, WINKEL, CULTUUR\n", "Showing: ALLE WINKELS\n",
                             "    1. Boekhandel Het Anker  2 km  image\n", "    2. Caf\u00e9 De Meeuw  2 km  image\n",
                             "Row 2\n    3. Maritiem Museum Havenstad  2 km  image\n    -  (empty)\n",
                             "Boekhandel Het Anker\nAnkerstraat 12\nHavenstad \n\nStadsgidsen en zeekaarten.\n",
                             "Call: tel://0100-123402\n", "Website: https://het-anker.havenstad.example\n",
                             // Invariant coordinates under nl-NL.
                             "Directions: https://www.google.com/maps/dir/?api=1&destination=53.2081,4.9822\n",
                             "10% korting\nOp alle stadsgidsen.\nImage: shown\nDiscount button: Sluit korting\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    // The category is given in lower case and still selects WINKEL. What is left fits in one row,
    // so a Row 2 would mean that the filter let too much through.
    Outcome category = app({"retailers", "--category", "winkel"});
    ASSERT_EQ(category.status, 0) << category.err;
    EXPECT_NE(category.out.find("Showing: WINKEL\nRow 1\n"), std::string::npos) << category.out;
    EXPECT_EQ(category.out.find("Row 2"), std::string::npos) << category.out;
    // A category that no retailer list offers fails with 1, while --discount without the --open
    // used above is a usage error, 2.
    EXPECT_EQ(app({"retailers", "--category", "bakker"}).status, 1);
    EXPECT_EQ(app({"retailers", "--discount"}).status, 2);
}

TEST_F(QuonCliTest, TutorialsShowOnceUntilResetAndARoutesPages) {
    Outcome first = app({"tutorials"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Page 1/2: Kies een route in de lijst of op de kaart. | image shown\n"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("Page 2/2: Download de route en loop hem zonder internet. | image shown | close button"),
              std::string::npos) << first.out;
    EXPECT_NE(first.out.find("show_tutorial = 1"), std::string::npos) << first.out;
    // The order of these two runs matters: the first relies on the showing above having been
    // stored, and the second clears that state and shows the pages again.
    EXPECT_NE(app({"tutorials"}).out.find("No tutorial shown"), std::string::npos);
    EXPECT_NE(app({"tutorials", "--reset"}).out.find("Page 2/2"), std::string::npos);
    // The app's own pages have been shown by now, and the route's page still appears.
    Outcome route = app({"tutorials", "--route", "1001"});
    ASSERT_EQ(route.status, 0) << route.err;
    EXPECT_NE(route.out.find("Page 1/1: Volg de blauwe lijn langs de kades."), std::string::npos) << route.out;
    EXPECT_NE(route.out.find("close button"), std::string::npos) << route.out;
}

TEST_F(QuonCliTest, DemoRunsTheWholeAppOnTheSampleServerAndEndsWithTheSummary) {
    // No server address is passed, and the run gets its own device folder, which is where its map
    // picture is looked for below.
    Outcome run = quon(work, {"--device", (work / "demo").string(), "demo"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("== Summary"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("project start-up: app 7 \"Havenstad Stadswandelingen\", 3 projects, scene CityWalkHome opened"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("offline start-up: completed from the stored copies"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("route 1003"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Selected routes after HAVENKWARTIER"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Map: route 1003"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  route     0.0 km  Havenwandeling\n"), std::string::npos) << "the route list at the harbour";
    EXPECT_NE(run.out.find("Opened \"ARFoundation\" for POI 3001"), std::string::npos) << "the crane's camera was opened";
    EXPECT_NE(run.out.find("  Content: placed"), std::string::npos) << "the crane's AR content was placed";
    // The picture line has to follow directly under the POI's title, so the size found is that of
    // this panorama.
    EXPECT_NE(run.out.find("3003 \"Havenhoofd\"\n  Picture: 256 x 128"), std::string::npos) << "the panorama was shown";
    EXPECT_NE(run.out.find("reached De Netten"), std::string::npos) << "the treasure hunt was walked";
    EXPECT_NE(run.out.find("Found 3 of 3"), std::string::npos) << "the treasure chest was opened";
    // The summary only talks about the map; this checks that a file was written.
    EXPECT_TRUE(std::filesystem::is_regular_file(work / "demo" / "map.png"));
    EXPECT_NE(run.out.find("Demo complete."), std::string::npos);
}

// The map after the start-up, drawn as its camera sees it, against the expected pictures.
TEST_F(QuonCliTest, MapDrawsTheOverviewWithItsClustersAndARouteWithItsLine) {
    Outcome overview = app({"map", "-o", (work / "map.png").string()});
    ASSERT_EQ(overview.status, 0) << overview.err;
    EXPECT_NE(overview.out.find("Map: overview"), std::string::npos) << overview.out;
    EXPECT_NE(overview.out.find("1 clusters"), std::string::npos) << overview.out;
    expectPicture(work / "map.png", "map-overview.png");

    // The zoom is fixed so that the picture matches the stored one; it is printed with two
    // decimals, as 17.00.
    Outcome route = app({"map", "--route", "1002", "--zoom", "17", "-o", (work / "route.png").string()});
    ASSERT_EQ(route.status, 0) << route.err;
    EXPECT_NE(route.out.find("Map: route 1002, zoom 17.00"), std::string::npos) << route.out;
    expectPicture(work / "route.png", "map-route-1002.png");

    // An unknown route and a file in a folder that does not exist both fail with 1; the folder is
    // not created.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"map", "--route", "99999", "-o", "x.png"},
                                                {"map", "-o", (work / "missing-folder" / "x.png").string()}}) {
        EXPECT_EQ(app(bad).status, 1) << bad[1];
    }
    // A zoom of 30 is turned down as a usage error, 2, like the missing -o below.
    EXPECT_EQ(app({"map", "--zoom", "30", "-o", "x.png"}).status, 2);
    EXPECT_EQ(app({"map"}).status, 2) << "the picture's file is required";
}

}  // namespace

// The project start-up against the sample server's apps/projects API and bucket: online on
// a fresh device (the size question answered with Enter), offline from what that stored, and
// on another fresh device from the build's slipstream copy alone.
TEST_F(QuonCliTest, BootOpensTheInitialSceneOnlineOfflineAndFromTheSlipstreamCopy) {
    // Both addresses are needed: one answers for apps and projects, the other serves the stored
    // files. They come from the fixture's server, apart from the route address that app() adds.
    const std::vector<std::string> apps = {"--apps-api", server()->apiBaseUrl(), "--storage", server()->storageBaseUrl()};
    auto boot = [&](std::vector<std::string> args, const std::string& input = "") {
        // The command goes first and the addresses after it, so a test's own arguments are read as
        // options of boot.
        std::vector<std::string> all = {"boot"};
        all.insert(all.end(), apps.begin(), apps.end());
        all.insert(all.end(), args.begin(), args.end());
        return app(all, input);
    };

    // Empty input is not the same as the Enter below: with no line to read the run fails with 1,
    // while a bare line end accepts the download.
    Outcome unanswered = boot({});
    EXPECT_EQ(unanswered.status, 1) << "end of input leaves the question unanswered";
    EXPECT_NE(unanswered.err.find("Download grootte: "), std::string::npos) << unanswered.err;

    Outcome online = boot({}, "\n");
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_NE(online.out.find("Provider: online"), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("App 7 \"Havenstad Stadswandelingen\" (3 projects)"), std::string::npos) << online.out;
    // A package that is missing is reported but does not keep the scene from opening.
    EXPECT_NE(online.out.find("package citywalk-shared: missing"), std::string::npos);
    EXPECT_NE(online.out.find("Opened scene CityWalkHome"), std::string::npos);

    // Works only after the online run above, which filled the same device folder.
    Outcome offline = boot({"--network", "none", "--json"});
    ASSERT_EQ(offline.status, 0) << offline.err;
    auto report = nlohmann::json::parse(offline.out, nullptr, false);
    EXPECT_EQ(report["providers"], nlohmann::json::array({"offline"}));
    EXPECT_TRUE(report["opened"].get<bool>());
    EXPECT_EQ(report["scene"], "CityWalkHome");
    // Each item has to be cached already, as nothing can be fetched without a network.
    for (const auto& project : report["projects"]) {
        for (const auto& item : project["items"]) EXPECT_TRUE(item["cached"].get<bool>()) << item.dump();
    }

    // A second folder, so that nothing the online run stored can help this start.
    testsupport::TempDir fresh{"quon-boot-slipstream"};
    // Called without --storage and without a network, which leaves the slipstream folder as the
    // source of the files.
    Outcome slipstream = quon(fresh, {"--device", (fresh / "device").string(), "--network", "none", "boot",
                                      "--apps-api", server()->apiBaseUrl(), "--slipstream",
                                      std::string(QUON_BINARY_DIR) + "/sample/slipstream-assets"});
    ASSERT_EQ(slipstream.status, 0) << slipstream.err;
    EXPECT_NE(slipstream.out.find("slipstream mode"), std::string::npos) << slipstream.out;
    EXPECT_NE(slipstream.out.find("Opened scene CityWalkHome"), std::string::npos);

    // Without --apps-api the command ends with a settings error, 2, even though this device has
    // just completed a start.
    Outcome noApi = quon(fresh, {"--device", (fresh / "device").string(), "boot"});
    EXPECT_EQ(noApi.status, 2);
    EXPECT_NE(noApi.err.find("no apps/projects API is set"), std::string::npos) << noApi.err;
}

// The side menu and its screens through the command line: themes and the routes a theme
// selects, the info screen, a language tapped, the hidden test mode and the legacy switch.
TEST_F(QuonCliTest, MenuInfoLanguageTestModeAndLegacyDriveTheMenuScreens) {
    // The theme is found although its name is given here in other letter case than the output
    // prints.
    Outcome menu = app({"menu", "--theme", "Havenkwartier"});
    ASSERT_EQ(menu.status, 0) << menu.err;
    EXPECT_NE(menu.out.find("Account entry: shown"), std::string::npos) << menu.out;
    EXPECT_NE(menu.out.find("Theme HAVENKWARTIER: colour #1F6FB2, button acts"), std::string::npos) << menu.out;
    // Cuts away what comes before the selection, because route numbers printed earlier would upset
    // both checks below.
    const auto selected = menu.out.substr(menu.out.find("Selected routes"));
    EXPECT_NE(selected.find("1003"), std::string::npos) << selected;
    EXPECT_EQ(selected.find("2001"), std::string::npos) << "the other theme's routes are not selected";
    EXPECT_EQ(app({"menu", "--theme", "Nowhere"}).status, 1);

    Outcome info = app({"info"});
    ASSERT_EQ(info.status, 0) << info.err;
    // Only the labels are checked, since the version and the build time change from build to
    // build.
    EXPECT_NE(info.out.find("Applicatieversie: "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Build tijdstip: "), std::string::npos);

    Outcome language = app({"language", "English"});
    ASSERT_EQ(language.status, 0) << language.err;
    // The list names the language in Dutch, as ENGELS, next to its own name and its code.
    EXPECT_NE(language.out.find("ENGELS  (English, en)"), std::string::npos) << language.out;
    EXPECT_NE(language.out.find("Language: English (en)"), std::string::npos);

    Outcome on = app({"test-mode"}, "y\n");
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_NE(on.err.find("Enable test mode?"), std::string::npos) << on.err;
    EXPECT_NE(on.out.find("Test mode on"), std::string::npos) << on.out;
    // The question now says Disable, so the mode was kept between the runs. With no input the
    // default answer, no, leaves it on.
    Outcome kept = app({"test-mode"});
    EXPECT_NE(kept.err.find("Disable test mode?"), std::string::npos) << kept.err;
    EXPECT_NE(kept.out.find("Test mode on (unchanged)"), std::string::npos) << "no answer keeps it";

    // Each run flips the stored switch: the first sets it to 1, the second, on the same device,
    // back to 0.
    Outcome legacy = app({"legacy"});
    EXPECT_NE(legacy.out.find("force_legacy = 1"), std::string::npos) << legacy.out;
    EXPECT_NE(legacy.err.find("Legacy mode will be forced on next boot."), std::string::npos) << legacy.err;
    Outcome back = app({"legacy"});
    EXPECT_NE(back.out.find("force_legacy = 0"), std::string::npos) << back.out;
    EXPECT_NE(back.err.find("AR mode restored to default on next boot."), std::string::npos);
}
