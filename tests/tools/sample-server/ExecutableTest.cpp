// The executable's first line and signals, a kept accounts file, and the generated large app.
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "app/route/records/RouteHolder.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/StartingpointHolder.h"
#include "app/route/records/User.h"
#include "tests/support/TempDir.h"
#include "tests/tools/sample-server/SampleServerFixture.h"

// POSIX leaves this declaration to the program; posix_spawn needs it to hand on the environment.
extern char** environ;

namespace samplesrvtest {
namespace {

using ARP = AbstractRouteProvider;

// For servers that a test starts itself, on their own port. The client's encoding is off because
// the values are already encoded, and a second pass would turn each % into %25. Callers must
// assert the result before reading it, as a failed connection gives none.
httplib::Result getFrom(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    return client.Get(path.c_str());
}

TEST(SampleServerExecutable, PrintsItsBaseUrlsFirstAndEndsOnSigterm) {
    const std::string binary = std::string(QUON_BINARY_DIR) + "/bin/quon-sample-server";
    // Port 0 lets the system choose a free port, which the test can learn only from the printed
    // line.
    std::vector<std::string> args = {binary, "--port", "0", "--data", std::string(QUON_SOURCE_DIR) + "/sample", "--quiet"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the process is
    // started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end. Otherwise a child that died before
    // printing a newline would never cause an end of file, and the read below would wait forever.
    close(out[1]);
    std::string line;
    // Reads byte by byte to stop exactly at the newline. Waiting for the line also replaces a
    // sleep before the first request.
    for (char c = 0; read(out[0], &c, 1) == 1 && c != '\n';) line.push_back(c);
    close(out[0]);

    std::smatch match;
    // The \1 requires the port of the first URL in the other two as well, so a line with mixed
    // ports does not match.
    const bool matched = std::regex_match(
        line, match,
        std::regex(R"(route http://127\.0\.0\.1:(\d+)/v2/ api http://127\.0\.0\.1:\1/api bucket http://127\.0\.0\.1:\1/bucket/)"));
    // Not an ASSERT, so that after a wrong line the child is still stopped and waited for.
    EXPECT_TRUE(matched) << line;
    if (matched) {
        auto res = getFrom(std::stoi(match[1]), "/v2/" + ARP::formatRequest(ARP::API_GET_APP, TOKEN, BUNDLE_ID, "nl"));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A process killed by the signal itself would fail WIFEXITED, so this asks for a handled
    // SIGTERM and an orderly exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SampleServerAccountsFile, KeepsAccountsAcrossRunsAndOnlyHashedPasswords) {
    testsupport::TempDir dir("sample-server");
    const std::string password = "kept&across=runs";
    const std::string email = "kept@havenstad.example";
    // Each pass builds a new server on the same database file and destroys it at the end. The
    // first registers the account, the second can log in only if the file kept it.
    for (int run = 0; run < 2; ++run) {
        auto options = sampleOptions();
        options.dbFile = dir / "accounts.db";
        options.log = [](const std::string&) {};
        sampleserver::SampleServer server(std::move(options));
        std::string error;
        ASSERT_TRUE(server.start(0, &error)) << error;
        const std::string query = run == 0 ? "/v2/" + ARP::formatRequest(ARP::API_REGISTER, encode(email), encode(password),
                                                                        encode(password), "", APP_ID, TOKEN, "false")
                                           : "/v2/" + ARP::formatRequest(ARP::API_LOGIN, encode(email), encode(password),
                                                                         APP_ID, TOKEN);
        auto res = getFrom(server.port(), query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << "run " << run << ": " << res->body;
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "accounts.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT email, password_hash FROM users", -1, &stmt, nullptr), SQLITE_OK);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        EXPECT_EQ(hash.find(password), std::string::npos);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u) << hash;
    }
    // Two rows after two starts also show that the demo account is not added again to an existing
    // file.
    EXPECT_EQ(rows, 2);  // the demo account and the registered one
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(SampleServerLargeApp, ServesTheGeneratedThemesRoutesAndStartingPoints) {
    auto options = sampleOptions();
    options.largeThemes = 3;
    options.largeRoutes = 8;
    options.log = [](const std::string&) {};
    sampleserver::SampleServer server(std::move(options));
    std::string error;
    ASSERT_TRUE(server.start(0, &error)) << error;

    auto themes = getFrom(server.port(), "/v2/" + ARP::formatRequest(ARP::API_GET_THEMES, TOKEN, APP_ID, "nl", ""));
    ASSERT_TRUE(themes);
    QuonApp app;
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(themes->body, app));
    ASSERT_EQ(app.themes.size(), 3u);
    // A set, so shared starting points count once. Each theme has 8 routes of which 2 reuse a
    // point, leaving 6; three themes give 24 routes and 18 points, which also means that themes
    // share none.
    std::set<int> startingPoints;
    int routes = 0;
    for (const auto& theme : app.themes) {
        auto reply = getFrom(server.port(), "/v2/" + ARP::formatRequest(ARP::API_ROUTES_FOR_THEME, TOKEN, theme.id, "nl", ""));
        ASSERT_TRUE(reply);
        const auto holder = engine::JsonUtility::FromJson<RouteHolder>(reply->body);
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->routes.size(), 8u);
        for (const auto& r : holder->routes) {
            ++routes;
            startingPoints.insert(r.startingpoint_id);
            // Asked for every route, shared points included, so that no route refers to a starting
            // point the server does not have.
            auto start = getFrom(server.port(),
                                 "/v2/" + ARP::formatRequest(ARP::API_GET_STARTINGPOINT, TOKEN, r.startingpoint_id, "nl"));
            ASSERT_TRUE(start);
            EXPECT_EQ(start->status, 200) << r.startingpoint_id;
        }
    }
    EXPECT_EQ(routes, 24);
    EXPECT_EQ(startingPoints.size(), 18u);  // every fourth route shares the one before it
}

}  // namespace
}  // namespace samplesrvtest
