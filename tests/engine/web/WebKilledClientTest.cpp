#include <gtest/gtest.h>

#include <fstream>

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
#include "tests/support/PartialDownloads.h"
#include "tests/support/TempDir.h"

namespace {

// The client process is killed in the middle of a download: the target name must not hold
// the partial body afterwards (only the temporary file may remain, and the next run that
// downloads on the device removes it).
TEST(WebKilledClient, AKilledDownloadLeavesNothingUnderTheTargetName) {
    testsupport::TempDir dir("quon-web-killed");
    dir.write("served/video.mp4", std::string(400000, 'v'));
    testsupport::FixtureServerProcess server({"--root", (dir / "served").string(), "--fault", "/video.mp4=stall"});
    ASSERT_TRUE(server.running());
    const auto target = dir / "device" / "files" / "video.mp4";
    const auto partial = dir / "device" / "partial";
    // The child's one temporary file, once it has been made.
    const auto part = [&]() -> std::filesystem::path {
        const auto parts = testsupport::PartialDownloads::of(dir / "device");
        return parts.empty() ? std::filesystem::path{} : parts.front();
    };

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
    while (testsupport::PartialDownloads::holding(dir / "device", 100000) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(part().empty()) << "the download was under way";
    EXPECT_FALSE(std::filesystem::exists(target));

    // The killed process's leftover goes; a file of a running process would stay.
    const auto running = partial / (std::to_string(getpid()) + "-1.part");
    std::ofstream(running) << "in use";
    engine::FileDownloadHandler::removeStaleParts(partial);
    EXPECT_EQ(part(), running);
}

}  // namespace
