// quon-sample-server: the sample route server, apps/projects API and storage bucket on
// 127.0.0.1, serving the fictional client app of sample/.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <cstdio>
#include <iostream>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "tools/sample-server/lib/PasswordHasher.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

constexpr const char* DESCRIPTION = R"(quon-sample-server: the sample route server on 127.0.0.1.

Serves the route server's requests under /v2/, the apps/projects API under /api and the
storage bucket's files under /bucket/, all on one port. The first line on standard output
names the three base URLs, in this form:

  route http://127.0.0.1:PORT/v2/ api http://127.0.0.1:PORT/api bucket http://127.0.0.1:PORT/bucket/

Then one line per request goes to standard error (method, path and status; never a query,
so no token or password is logged) until SIGINT or SIGTERM ends the server.)";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{DESCRIPTION};
    // The defaults are filled in before the options are declared, since capture_default_str copies
    // each current value into the help text.
    auto options = sampleserver::ServerOptions::bundledSample();
    int port = 0;
    std::string large;
    bool quiet = false;
    bool hashPassword = false;

    app.add_option("--port", port, "port to listen on; 0 picks a free one")->capture_default_str();
    app.add_option("--data", options.dataDir, "content folder: app.json and bucket/")->capture_default_str();
    app.add_option("--packages", options.packagesDir, "built content packages and their build manifest")
        ->capture_default_str();
    app.add_option("--db", options.dbFile, "accounts SQLite file (default: a fresh file in a temporary folder)");
    app.add_option("--token", options.accessToken, "access token of the route server")->capture_default_str();
    app.add_option("--api-token", options.apiAccessToken, "access token of the apps/projects API")
        ->capture_default_str();
    // Each number runs from 1 to 9999 without a leading zero: 50x40 passes, 0x40 and 50x do not.
    // An empty string from the validator means accepted; other text becomes the parse error.
    app.add_option("--generate-large", large, "serve a generated app of THEMESxROUTES instead, e.g. 50x40")
        ->check(CLI::Validator(
            [](std::string& value) {
                return std::regex_match(value, std::regex("[1-9][0-9]{0,3}x[1-9][0-9]{0,3}")) ? std::string()
                                                                                               : "expected THEMESxROUTES";
            },
            "THEMESxROUTES"));
    app.add_option("--threads", options.threads, "connections served at once")->capture_default_str()
        ->check(CLI::Range(1, 20000));
    app.add_flag("--quiet", quiet, "do not log requests");
    app.add_flag("--hash-password", hashPassword,
                 "read a password from standard input, print its stored form for app.json, and exit");
    // Returns from main here on a bad argument or --help, so nothing below runs with half-parsed
    // options.
    CLI11_PARSE(app, argc, argv);

    // Reads a single line without its newline, and exits before any signal is blocked or server
    // built.
    if (hashPassword) {
        std::string password;
        std::getline(std::cin, password);
        fmt::print("{}\n", sampleserver::PasswordHasher::hash(password));
        return 0;
    }
    if (!large.empty()) {
        // For "50x40", x is 2, giving 50 themes and 40 routes. The validator has already ensured
        // that the separator exists and both numbers fit an int.
        const auto x = large.find('x');
        options.largeThemes = std::stoi(large.substr(0, x));
        options.largeRoutes = std::stoi(large.substr(x + 1));
    }
    // An empty function would select stderr, so silence takes a callable that does nothing. It
    // drops notices as well as request lines.
    if (quiet) options.log = [](const std::string&) {};

    // The signals are taken by sigwait below, so block them before any server thread exists.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask. In a thread that left SIGTERM unblocked, the default action
    // would end the process before stop() runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sampleserver::SampleServer server(std::move(options));
    std::string error;
    if (!server.start(port, &error)) {
        fmt::print(stderr, "quon-sample-server: error: {}\n", error);
        return 1;
    }
    fmt::print("{}\n", server.baseUrlsLine());
    // Standard output is fully buffered when piped, so without the flush a waiting parent process
    // would not see the URLs while main sleeps in sigwait.
    std::fflush(stdout);

    int received = 0;
    // A signal that arrived during start() is still pending and is taken here at once.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
