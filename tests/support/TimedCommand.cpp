/*
 * Spawns a program, waits for it and reports its wall time and, on request, its peak memory. The
 * clock starts just before the spawn, so process start-up is part of the time.
 */
#include "tests/support/TimedCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

extern char** environ;

namespace testsupport {

double timedCommand(const std::vector<std::string>& args, bool quiet, long long* peakResidentBytes) {
    if (args.empty()) return -1;
    // argv needs writable pointers, so they go into a copy that outlives the spawn.
    std::vector<std::string> owned = args;
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    // wait4() reports the usage of this child, not a total over earlier ones.
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    // Linux gives ru_maxrss in kilobytes. The value is stored even when the program failed.
    if (peakResidentBytes) *peakResidentBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

}  // namespace testsupport
