#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/sample-server/lib/SampleServer.h"

extern char** environ;

namespace quontest {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs bin/quon with the arguments, standard input from the text, in the folder.
inline Outcome quon(const testsupport::TempDir& dir, std::vector<std::string> args, const std::string& input = "") {
    const std::string binary = std::string(QUON_BINARY_DIR) + "/bin/quon";
    const auto in = dir.write("stdin.txt", input);
    const auto out = dir / "stdout.txt";
    const auto err = dir / "stderr.txt";
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Outcome run;
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

// Each test gets a quiet sample server of its own on a free port and a folder of its own.
class SampleServerCommandTest : public testing::Test {
protected:
    explicit SampleServerCommandTest(std::string_view folder) : work(folder) {}
    void SetUp() override {
        auto options = sampleserver::ServerOptions::bundledSample();
        options.log = [](const std::string&) {};
        server = std::make_unique<sampleserver::SampleServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server->start(0, &error)) << error;
    }
    // quon as the app on the test's device against the sample route server; the time-out is
    // generous for the sanitizers.
    Outcome app(std::vector<std::string> args, const std::string& input = "") {
        std::vector<std::string> all = {"--api", server->routeBaseUrl(), "--device", (work / "device").string(),
                                        "--set", "quon.timeout=60"};
        all.insert(all.end(), args.begin(), args.end());
        return quon(work, all, input);
    }

    testsupport::TempDir work;
    std::unique_ptr<sampleserver::SampleServer> server;
};

}  // namespace quontest
