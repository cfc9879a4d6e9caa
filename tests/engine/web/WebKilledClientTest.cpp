#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/web/FileDownloadHandler.h"
#include "engine/web/WebRequest.h"
#include "tests/support/FixtureServerProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The client process is killed in the middle of a download: the target name must not hold
// the partial body afterwards (only the part file may remain).
TEST(WebKilledClient, AKilledDownloadLeavesNothingUnderTheTargetName) {
    testsupport::TempDir dir("quon-web-killed");
    dir.write("served/video.mp4", std::string(400000, 'v'));
    testsupport::FixtureServerProcess server({"--root", (dir / "served").string(), "--fault", "/video.mp4=stall"});
    ASSERT_TRUE(server.running());
    const auto target = dir / "device" / "files" / "video.mp4";
    const auto part = engine::FileDownloadHandler(target).partFile();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Engine engine(dir / "device");
        engine.useRealClock(true);
        auto request = engine::WebRequest::get(server.url("/video.mp4"));
        request->setDownloadHandler(std::make_unique<engine::FileDownloadHandler>(target));
        request->send();
        engine.runUntil([] { return false; }, 30.0);
        _exit(0);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(std::filesystem::exists(part) && std::filesystem::file_size(part) >= 100000) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(std::filesystem::exists(part)) << "the download was under way";
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
