// A download client for the crash test: runs one batch of files from a server into a device
// folder, printing its progress, until the batch completes or the process is killed.
//   quon-download-client DEVICE BASE_URL COUNT
// Files are BASE_URL/route/file-<i>.bin, stored at their local mirror files. Exit code 0
// when the batch succeeded, 1 when it failed, 2 on bad arguments or time-out.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/Extensions.h"
#include "networkingcore/StreamToStorageJob.h"

using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;
using RerivavOveda::NetworkingCore::Misc::Extensions;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quon-download-client DEVICE BASE_URL COUNT\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string base = argv[2];
    const int count = std::atoi(argv[3]);

    engine::Engine engine(argv[1]);
    engine.useRealClock(true);
    auto* manager = engine.createGameObject("Downloads")->addComponent<DownloadManager>();
    StreamToStorageJob::FileList files;
    for (int i = 0; i < count; ++i) {
        const engine::Uri uri(base + "/route/file-" + std::to_string(i) + ".bin");
        files.emplace_back(Extensions::ToLocalFile(uri), UriWrapper(uri, 0));
    }
    auto job = std::make_shared<StreamToStorageJob>(manager, files, false);

    bool done = false;
    bool ok = false;
    manager->startRoutine(manager->yieldBatch(
        {job},
        [&](bool success, bool aborted) {
            done = true;
            ok = success && !aborted;
            std::printf("completed %d %d\n", success ? 1 : 0, aborted ? 1 : 0);
            std::fflush(stdout);
        },
        [](int percent) {
            std::printf("progress %d\n", percent);
            std::fflush(stdout);
        },
        [](std::int64_t total, DownloadManager::ConfirmCallback confirm) {
            std::printf("bytes %lld\n", static_cast<long long>(total));
            std::fflush(stdout);
            confirm(true);
        }));
    if (!engine.runUntil([&] { return done; }, 120.0)) return 2;
    return ok ? 0 : 1;
}
