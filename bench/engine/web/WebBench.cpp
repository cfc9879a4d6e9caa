// Figures of the engine's web requests:
//   web-large-file-vs-curl             one 256 MB download with the run loop at 60 frames per
//                                      second, against `curl -o` of the same file
//   web-1000-in-flight-vs-frame-budget process CPU time per frame while 1,000 requests wait
//                                      for delayed replies, against the 16.7 ms of a frame;
//                                      the connection caps raised to 1,000 (settings), so all
//                                      of them are transfers in flight, the heaviest case
// The fixture server runs as a process of its own, so its work is not counted as ours.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TimedCommand.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/FileDownloadHandler.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestManager.h"
#include "tests/support/FixtureServerProcess.h"
#include "tests/support/TempDir.h"


namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Adds up user and system time of all threads of this process, but not of other processes. Time
// spent sleeping between frames does not count.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool writeLargeFile(const std::filesystem::path& file, std::size_t megabytes) {
    std::vector<char> block(1 << 20);
    std::uint32_t x = 12345;
    for (auto& c : block) {
        // The unsigned product wraps at 32 bits, as this kind of generator needs. The fixed seed
        // gives the same bytes on each run, and the top byte is taken because the low bits of such
        // a sequence repeat after a short period.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < megabytes; ++i) {
        // The block number, modulo 256, makes the blocks differ: with 256 of them no two are
        // equal.
        block[0] = static_cast<char>(i);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return static_cast<bool>(out);
}

// Wall time of `curl -s -o file url`; negative on failure.
double curlDownload(const std::string& url, const std::filesystem::path& file) {
    // Without -f curl would save an HTTP error page and exit as if the download had worked.
    return testsupport::timedCommand({"curl", "-s", "-f", "-o", file.string(), url});
}

// Wall time of the engine's download of url to file, frames paced at 60 per second.
double engineDownload(const std::filesystem::path& device, const std::string& url, const std::filesystem::path& file) {
    engine::Engine engine(device);
    engine.useRealClock(true);
    engine.time().targetFrameRate = 60;
    // One frame runs before the clock starts, so the engine's construction and first frame are not
    // part of the time.
    engine.step();
    auto request = engine::WebRequest::get(url);
    request->setDownloadHandler(std::make_unique<engine::FileDownloadHandler>(file));
    const auto start = Clock::now();
    request->send();
    if (!engine.runUntil([&] { return request->isDone(); }, 300.0)) return -1;
    const double took = seconds(start);
    // Being done does not mean having succeeded, so a failed request is reported as -1 and not as
    // a fast download.
    return request->result() == engine::WebRequestResult::Success ? took : -1;
}

bool largeFile() {
    testsupport::TempDir dir("quon-bench-web");
    const auto served = dir / "served";
    std::filesystem::create_directories(served);
    constexpr std::size_t kMegabytes = 256;
    if (!writeLargeFile(served / "large.bin", kMegabytes)) return false;
    testsupport::FixtureServerProcess server({"--root", served.string()});
    if (!server.running()) return false;
    const std::string url = server.url("/large.bin");

    // Larger than any real time, so the first round replaces it. Each side keeps its own best of
    // three, and the two may come from different rounds.
    double ours = 1e9;
    double peer = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double c = curlDownload(url, dir / "curl.bin");
        const double e = engineDownload(dir / "device", url, dir / "ours.bin");
        if (c < 0 || e < 0) {
            std::fprintf(stderr, "web-large-file-vs-curl: a download failed\n");
            return false;
        }
        std::error_code ignored;
        // On an error file_size returns the largest possible value, which never equals the
        // expected 268,435,456 bytes, so a missing file fails here as well as a short one.
        if (std::filesystem::file_size(dir / "ours.bin", ignored) != kMegabytes << 20) return false;
        // Removing both files makes each round write anew, and no file of an earlier round can
        // pass the size check.
        std::filesystem::remove(dir / "ours.bin", ignored);
        std::filesystem::remove(dir / "curl.bin", ignored);
        peer = std::min(peer, c);
        ours = std::min(ours, e);
    }
    std::printf("figure web-large-file-vs-curl ratio %.3f (ours %.3f s, curl %.3f s)\n", ours / peer, ours, peer);
    // Output to a pipe is buffered, so this gets the figure out before the second measurement
    // starts.
    std::fflush(stdout);
    return true;
}

// Opens all requests, lets them settle, measures CPU time while they wait, and only then lets the
// replies arrive to prove that they were real transfers. The connection caps it sets stay in the
// shared settings, so it runs after largeFile, which is to be measured without them.
bool manyInFlight() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Each transfer in flight holds a socket, and the usual soft limit on open files can be too
    // low for 1,000. A process may raise its soft limit up to the hard one without special rights.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    constexpr int kRequests = 1000;
    constexpr int kWarmupFrames = 60;
    constexpr int kMeasuredFrames = 180;
    testsupport::TempDir dir("quon-bench-web");
    std::filesystem::create_directories(dir / "served");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(dir / "served" / "slow") << "a small body";
    // Replies come after all measured frames: warm-up and measurement take about 4 s.
    testsupport::FixtureServerProcess server(
        {"--root", (dir / "served").string(), "--threads", "1100", "--delay", "/slow=7000"});
    if (!server.running()) return false;
    auto& settings = engine::Settings::shared();
    // Both caps are needed: all requests go to one host, so either one left lower would keep some
    // of them queued. They are set before the engine exists, so it can't start with the old
    // values.
    settings.setOverride(engine::WebRequestManager::MAX_HOST_CONNECTIONS_SETTING, std::to_string(kRequests));
    settings.setOverride(engine::WebRequestManager::MAX_TOTAL_CONNECTIONS_SETTING, std::to_string(kRequests));
    engine::Engine engine(dir / "device");
    engine.useRealClock(true);
    engine.time().targetFrameRate = 60;

    std::vector<std::shared_ptr<engine::WebRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(engine::WebRequest::get(server.url("/slow?i=" + std::to_string(i))));
        requests.back()->send();
    }
    // Sending requests and opening connections costs CPU of its own; these 60 frames, about one
    // second, keep that out of the measurement.
    engine.step(kWarmupFrames);
    const auto anyDone = [&] {
        return std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); });
    };
    // A request that has already ended would leave fewer than 1,000 waiting and make the figure
    // look better than it is.
    if (anyDone()) {
        std::fprintf(stderr, "web-1000-in-flight-vs-frame-budget: replies came too early\n");
        return false;
    }
    const double cpuStart = processCpuSeconds();
    const auto wallStart = Clock::now();
    engine.step(kMeasuredFrames);
    const double cpu = processCpuSeconds() - cpuStart;
    const double wall = seconds(wallStart);
    // None done at the end means none was done in any measured frame, so the full load lasted
    // throughout.
    if (anyDone()) {
        std::fprintf(stderr, "web-1000-in-flight-vs-frame-budget: replies came during the measurement\n");
        return false;
    }
    // The replies are due about 7 s after sending and some 4 s have passed, so 60 s leaves ample
    // room.
    const bool all = engine.runUntil(
        [&] { return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); }); }, 60.0);
    const auto ok = std::count_if(requests.begin(), requests.end(),
                                  [](const auto& r) { return r->result() == engine::WebRequestResult::Success; });
    // Waiting requests that later fail would not have been the load meant here, so a single
    // failure drops the figure. Only the first error is printed.
    if (!all || ok != kRequests) {
        for (const auto& r : requests) {
            if (r->result() != engine::WebRequestResult::Success) {
                std::fprintf(stderr, "  first failure: %s\n", r->error().c_str());
                break;
            }
        }
        std::fprintf(stderr, "web-1000-in-flight-vs-frame-budget: %ld of %d requests succeeded\n", static_cast<long>(ok),
                     kRequests);
        return false;
    }
    // CPU time is used because paced frames take about 3 s of wall time however little they do.
    // For example, 0.09 s over 180 frames is 0.5 ms a frame, a ratio of 0.03.
    const double oursMs = cpu / kMeasuredFrames * 1000.0;
    const double budgetMs = 1000.0 / 60.0;
    // About 3 s here shows that the run loop kept its pace; clearly more means that frames ran
    // late.
    std::fprintf(stderr, "  (%d frames in %.2f s of wall time)\n", kMeasuredFrames, wall);
    std::printf("figure web-1000-in-flight-vs-frame-budget ratio %.4f (ours %.3f ms, frame-budget %.3f ms)\n",
                oursMs / budgetMs, oursMs, budgetMs);
    return true;
}

}  // namespace

int main() {
    engine::Log::setEcho(false);
    // Only the variable's presence counts, so even an empty value skips the download, and skipping
    // counts as success.
    const bool large = std::getenv("QUON_BENCH_SKIP_LARGE") ? true : largeFile();
    // Runs even if the first measurement failed, so its figure can still be printed; the exit code
    // covers both.
    const bool many = manyInFlight();
    return large && many ? 0 : 1;
}
