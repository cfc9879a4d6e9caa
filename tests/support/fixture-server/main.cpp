// The fixture server as a process of its own, for tests and benchmarks whose client must
// not share a process with it (a client that is killed, CPU time measured per process).
// Prints the port on its first line, then serves until SIGTERM or SIGINT, or until its
// parent goes.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/FixtureServer.h"

namespace {

int usage() {
    std::cerr << "usage: quon-fixture-server [--root DIR] [--threads N] [--delay PATH=MS]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    std::size_t threads = 16;
    std::vector<std::pair<std::string, int>> delays;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--root") {
            root = value;
        } else if (arg == "--threads") {
            threads = static_cast<std::size_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--delay") {
            const auto eq = value.rfind('=');
            if (eq == std::string::npos) return usage();
            delays.emplace_back(value.substr(0, eq), std::atoi(value.c_str() + eq + 1));
        } else {
            return usage();
        }
    }

    prctl(PR_SET_PDEATHSIG, SIGTERM);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before the server's threads exist, so that only sigwait below sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testsupport::FixtureServer server(root, threads == 0 ? 16 : threads);
    for (const auto& [path, ms] : delays) server.inject(path, std::chrono::milliseconds(ms));
    if (!server.start()) {
        std::cerr << "quon-fixture-server: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
