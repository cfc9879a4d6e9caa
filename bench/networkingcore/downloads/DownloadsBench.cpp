// Figures of the download engine:
//   batch-300-files-vs-curl            300 files of 1 KB to 4 MB (about 150 MB) in one
//                                      StreamToStorageJob, counted and confirmed, against
//                                      `curl --parallel --parallel-max 8` of the same URLs
//                                      (8: our connection cap per host)
//   batch-2000-small-files-vs-curl     2,000 files of 4 KB in one job, against the same curl
//   batch-300-files-memory-vs-curl     the first batch's peak resident memory above the idle
//                                      process, over curl's peak for the same files
// The fixture server runs as a process of its own with its default threads; the run loop is
// paced at 60 frames per second, as in the app. Each timing is the best of three rounds. Our
// side also puts every file on the disk before it takes its name (an fdatasync each, off the
// loop's thread) and writes two stamps per file to the preference store; curl does neither.
// On a busy disk, TMPDIR on a RAM disk shows the transfers alone.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TimedCommand.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "networkingcore/DownloadManager.h"
#include "engine/web/WebRequestManager.h"
#include "networkingcore/StreamToStorageJob.h"
#include "tests/support/FixtureServerProcess.h"
#include "tests/support/TempDir.h"


namespace {

using Clock = std::chrono::steady_clock;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Peak resident set of this process so far, in bytes.
std::int64_t peakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

struct FileSet {
    std::vector<std::string> paths;
    std::int64_t bytes = 0;
};

bool writeFile(const std::filesystem::path& file, std::size_t size, std::uint32_t seed) {
    std::filesystem::create_directories(file.parent_path());
    std::string data(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& c : data) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    std::ofstream out(file, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// 300 sizes growing geometrically from 1 KB to 4 MB: about 150 MB in all.
FileSet routeFiles(const std::filesystem::path& served) {
    FileSet set;
    for (int i = 0; i < 300; ++i) {
        const auto size = static_cast<std::size_t>(std::llround(1024.0 * std::pow(4096.0, i / 299.0)));
        const std::string path = "/route/media/" + std::to_string(i) + ".bin";
        if (!writeFile(served / path.substr(1), size, static_cast<std::uint32_t>(i))) return {};
        set.paths.push_back(path);
        set.bytes += static_cast<std::int64_t>(size);
    }
    return set;
}

FileSet smallFiles(const std::filesystem::path& served) {
    FileSet set;
    for (int i = 0; i < 2000; ++i) {
        const std::string path = "/small/" + std::to_string(i / 100) + "/" + std::to_string(i) + ".bin";
        if (!writeFile(served / path.substr(1), 4096, static_cast<std::uint32_t>(i + 7))) return {};
        set.paths.push_back(path);
        set.bytes += 4096;
    }
    return set;
}

// Wall time of curl fetching every URL, as many at a time as our cap per host; negative on
// failure. Its peak resident memory goes to *peak when asked.
double curlBatch(const testsupport::FixtureServerProcess& server, const FileSet& set, const std::filesystem::path& out,
                 long long* peak = nullptr) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const auto config = out / "urls.txt";
    {
        std::ofstream list(config);
        for (std::size_t i = 0; i < set.paths.size(); ++i) {
            list << "url = \"" << server.url(set.paths[i]) << "\"\noutput = \"" << (out / std::to_string(i)).string() << "\"\n";
        }
    }
    ::sync();  // what the other side left dirty is not written back on our time
    // Its progress meter (which parallel mode shows even when silent) goes nowhere.
    return testsupport::timedCommand({"curl", "--parallel", "--parallel-max",
                                      std::to_string(engine::WebRequestManager::MAX_HOST_CONNECTIONS_DEFAULT), "-s", "-f",
                                      "-K", config.string()},
                                     /*quiet=*/true, peak);
}

// Wall time of one batch of one job over the set, from the start of the batch to its
// completion; negative on failure.
double ourBatch(const testsupport::FixtureServerProcess& server, const FileSet& set, const std::filesystem::path& device) {
    std::filesystem::remove_all(device);
    engine::Engine engine(device);
    engine.useRealClock(true);
    engine.time().targetFrameRate = 60;
    auto* manager = engine.createGameObject("Downloads")->addComponent<DownloadManager>();
    engine.step();
    StreamToStorageJob::FileList files;
    for (std::size_t i = 0; i < set.paths.size(); ++i) {
        files.emplace_back(device / "files" / std::to_string(i), UriWrapper(engine::Uri(server.url(set.paths[i])), 0));
    }
    bool done = false, ok = false;
    std::int64_t counted = -1;
    ::sync();
    const auto start = Clock::now();
    auto job = std::make_shared<StreamToStorageJob>(manager, files, true);
    manager->startRoutine(manager->yieldBatch(
        {job}, [&](bool success, bool aborted) { done = true, ok = success && !aborted; }, nullptr,
        [&](std::int64_t total, DownloadManager::ConfirmCallback confirm) {
            counted = total;
            if (std::getenv("QUON_BENCH_PHASES")) std::fprintf(stderr, "  counted after %.3f s\n", seconds(start));
            confirm(true);
        }));
    if (!engine.runUntil([&] { return done; }, 300.0)) return -1;
    const double took = seconds(start);
    if (!ok || counted != set.bytes) {
        std::fprintf(stderr, "  batch failed (ok %d, counted %lld of %lld bytes)\n", ok ? 1 : 0,
                     static_cast<long long>(counted), static_cast<long long>(set.bytes));
        return -1;
    }
    return took;
}

struct Timing {
    double ours = 1e9;
    double curl = 1e9;
};

bool timeRounds(const char* name, const testsupport::FixtureServerProcess& server, const FileSet& set,
                const testsupport::TempDir& dir, Timing& timing) {
    for (int round = 0; round < 3; ++round) {
        const double c = curlBatch(server, set, dir / "curl");
        const double o = ourBatch(server, set, dir / "device");
        if (c < 0 || o < 0) {
            std::fprintf(stderr, "%s: a download failed (curl %.3f, ours %.3f)\n", name, c, o);
            return false;
        }
        timing.curl = std::min(timing.curl, c);
        timing.ours = std::min(timing.ours, o);
    }
    return true;
}

}  // namespace

int main() {
    engine::Log::setEcho(false);
    testsupport::TempDir dir("quon-bench-downloads");
    const FileSet route = routeFiles(dir / "served");
    const FileSet small = smallFiles(dir / "served");
    if (route.paths.empty() || small.paths.empty()) return 1;
    testsupport::FixtureServerProcess server({"--root", (dir / "served").string()});
    if (!server.running()) return 1;

    // The idle process: the engine's libraries loaded, one engine made and gone.
    { engine::Engine warmup(dir / "warmup"); warmup.step(); }
    const std::int64_t idle = peakResident();

    // The first batch runs alone, so the peak belongs to it.
    const double first = ourBatch(server, route, dir / "device");
    if (first < 0) return 1;
    const std::int64_t peak = peakResident();
    Timing large;
    if (!timeRounds("batch-300-files-vs-curl", server, route, dir, large)) return 1;
    std::printf("figure batch-300-files-vs-curl ratio %.3f (ours %.3f s, curl %.3f s)\n", large.ours / large.curl,
                large.ours, large.curl);
    std::fflush(stdout);

    Timing many;
    if (!timeRounds("batch-2000-small-files-vs-curl", server, small, dir, many)) return 1;
    std::printf("figure batch-2000-small-files-vs-curl ratio %.3f (ours %.3f s, curl %.3f s)\n", many.ours / many.curl,
                many.ours, many.curl);

    long long curlPeak = 0;
    if (curlBatch(server, route, dir / "curl", &curlPeak) < 0 || curlPeak <= 0) return 1;
    const double aboveIdle = static_cast<double>(peak - idle) / (1024.0 * 1024.0);
    const double curlMb = static_cast<double>(curlPeak) / (1024.0 * 1024.0);
    std::printf("figure batch-300-files-memory-vs-curl ratio %.3f (ours %.1f MB above idle, curl %.1f MB)\n",
                aboveIdle / curlMb, aboveIdle, curlMb);
    return 0;
}
