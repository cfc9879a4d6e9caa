/*
 * Spawns the fixture server with its standard output on a pipe and takes the port from the first
 * line it prints. The constructor blocks until that line or end of file arrives, then keeps the
 * pid and port that the accessors read. stop() ends and reaps the child and resets both.
 */
#include "tests/support/FixtureServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace testsupport {

std::string FixtureServerProcess::executable() {
    if (const char* path = std::getenv("QUON_FIXTURE_SERVER")) return path;
    return QUON_FIXTURE_SERVER;
}

FixtureServerProcess::FixtureServerProcess(std::vector<std::string> arguments) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> args;
    args.push_back(executable());
    for (auto& a : arguments) args.push_back(std::move(a));
    // These pointers go into the strings of args, so args must be complete by now; growing it
    // later could move them.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept this end open, read() below would never see end of file from a child
    // that died without printing.
    close(out[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(out[0]);
        return;
    }
    // The first line is the port.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    port_ = std::atoi(line.c_str());
    // An empty or non-numeric line gives 0, and the child is then stopped and reaped.
    if (port_ <= 0) stop();
}

FixtureServerProcess::~FixtureServerProcess() { stop(); }

std::string FixtureServerProcess::url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void FixtureServerProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
}

}  // namespace testsupport
