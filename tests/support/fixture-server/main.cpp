// The fixture server as a process of its own, for tests and benchmarks whose client must
// not share a process with it (a client that is killed, CPU time measured per process).
// Prints the port on its first line, then serves until SIGTERM or SIGINT, or until its
// parent goes.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "tests/support/FixtureServer.h"

namespace {

int usage() {
    std::cerr << "usage: quon-fixture-server [--root DIR] [--threads N] [--delay PATH=MS]... [--fault PATH=KIND]...\n"
                 "  KIND: no-length, wrong-length, cut-short, drop, stall\n";
    return 2;
}

}  // namespace

std::optional<testsupport::Fault> faultNamed(const std::string& name) {
    using testsupport::Fault;
    if (name == "no-length") return Fault::NoContentLength;
    if (name == "wrong-length") return Fault::WrongContentLength;
    if (name == "cut-short") return Fault::CutShort;
    if (name == "drop") return Fault::Drop;
    if (name == "stall") return Fault::Stall;
    return std::nullopt;
}

int main(int argc, char** argv) {
    std::string root;
    std::size_t threads = 16;
    std::map<std::string, std::pair<int, testsupport::Fault>> injections;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--root") {
            root = value;
        } else if (arg == "--threads") {
            threads = static_cast<std::size_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--delay" || arg == "--fault") {
            const auto eq = value.rfind('=');
            if (eq == std::string::npos) return usage();
            auto& injection = injections[value.substr(0, eq)];
            if (arg == "--delay") {
                injection.first = std::atoi(value.c_str() + eq + 1);
            } else if (auto fault = faultNamed(value.substr(eq + 1))) {
                injection.second = *fault;
            } else {
                return usage();
            }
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
    for (const auto& [path, injection] : injections)
        server.inject(path, std::chrono::milliseconds(injection.first), injection.second);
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
