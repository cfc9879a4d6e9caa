/*
 * Runs the sample server as a child process and learns its addresses from the first line it
 * prints. start() puts a pipe in place of the child's standard output and blocks until that line
 * or the end of the output comes. stop(), which the destructor and a failed start also use, ends
 * the child; a pid_ above 0 means there is one to end.
 */
#include "tools/quon/SampleServerProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

namespace quoncli {

SampleServerProcess::~SampleServerProcess() { stop(); }

std::filesystem::path SampleServerProcess::besideThisProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()) / "quon-sample-server";
}

bool SampleServerProcess::start(const std::filesystem::path& executable, std::string* error) {
    auto fail = [error](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    if (access(executable.c_str(), X_OK) != 0) return fail(executable.string() + " is not there (build it first)");
    int out[2];
    if (pipe(out) != 0) return fail("no pipe for the sample server");
    std::vector<std::string> args = {executable.string(), "--port", "0", "--quiet"};
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return fail("could not start the sample server");
    }
    if (pid == 0) {
        // The server must not outlive the demo, even when the demo is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, the death signal would not come; a changed
        // parent id shows that case.
        if (getppid() != parent) _exit(1);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    pid_ = pid;
    // With this copy of the write end still open, a child that died without a line would leave the
    // read below waiting forever.
    close(out[1]);
    std::string line;
    for (char c = 0; read(out[0], &c, 1) == 1 && c != '\n';) line.push_back(c);
    close(out[0]);
    // "route <url> api <url> bucket <url>"
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word == "route") words >> routeUrl_;
        if (word == "api") words >> apiUrl_;
        if (word == "bucket") words >> bucketUrl_;
    }
    if (routeUrl_.rfind("http://127.0.0.1:", 0) != 0) {
        stop();
        return fail("the sample server did not name its base URLs");
    }
    return true;
}

void SampleServerProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting collects the ended child, which would otherwise stay a zombie.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace quoncli
