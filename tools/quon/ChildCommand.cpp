/*
 * Starts the running executable again with the given arguments, collects its standard output
 * through a pipe and waits for its exit status. If it cannot be started, the outcome keeps status
 * -1 and no output.
 */
#include "tools/quon/ChildCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>

extern char** environ;

namespace quoncli {

ChildCommand::Outcome ChildCommand::run(const std::vector<std::string>& args) {
    Outcome outcome;
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return outcome;
    std::vector<std::string> all = {self};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of all, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds the write end open, the read loop below would never see the end of
    // the output.
    close(out[1]);
    if (spawned == 0) {
        std::array<char, 4096> buffer{};
        for (ssize_t n; (n = read(out[0], buffer.data(), buffer.size())) > 0;) outcome.out.append(buffer.data(), n);
        int status = 0;
        // Waiting comes after reading, since a child that fills the pipe blocks until someone
        // reads.
        waitpid(pid, &status, 0);
        // A child killed by signal 9 gives 137, as in a shell.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(out[0]);
    return outcome;
}

}  // namespace quoncli
