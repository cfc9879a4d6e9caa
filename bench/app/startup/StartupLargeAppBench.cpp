// Figure of the app's start-up:
//   startup-large-app-vs-curl  the whole start-up of a generated app of 50 themes x 40 routes
//                              through the app manager (root scene loaded on a fresh device,
//                              platform "other" so without the device's one-second wait, run
//                              loop paced at 60 frames a second, every reply stored), from the
//                              scene's load to the manager's loaded event; against curl
//                              fetching the same URLs in the same dependency order, each stage
//                              one `curl --parallel --parallel-max 8` (our connection cap per
//                              host) after the one before.
// The stages are read off our own run: the requests of the download batches, each frame; a
// request sent while nothing earlier is still under way may depend on what came before, so
// it opens a new stage, and one sent while earlier ones run joins theirs. The sample route
// server runs in this process on threads of its own with its default settings.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/scenes/RootScene.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestManager.h"
#include "networkingcore/DownloadManager.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimedCommand.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;

constexpr int kRounds = 3;
constexpr double kTimeoutSeconds = 300.0;

struct Run {
    double seconds = -1;
    // URLs in stages: each stage was sent once everything of the stages before had ended.
    std::vector<std::vector<std::string>> stages;
    std::size_t urls = 0;
};

// Every request of the download batches under way, each once; a stage opens when new ones
// appear while all seen so far have ended.
class StageRecorder {
public:
    void look(const std::vector<DownloadManager*>& managers, Run& run) {
        std::vector<std::shared_ptr<engine::WebRequest>> fresh;
        for (DownloadManager* manager : managers) {
            for (const auto& batch : manager->activeBatches()) {
                for (const auto& job : batch->GetJobs()) {
                    for (const auto& request : job->GetContentRequests()) {
                        if (request && seen_.insert(request.get()).second) fresh.push_back(request);
                    }
                }
            }
        }
        if (fresh.empty()) return;
        const bool earlierRunning = std::any_of(open_.begin(), open_.end(), [](const auto& r) { return !r->isDone(); });
        if (!earlierRunning || run.stages.empty()) {
            run.stages.emplace_back();
            open_.clear();
        }
        for (auto& request : fresh) {
            run.stages.back().push_back(request->url());
            open_.push_back(std::move(request));
            ++run.urls;
        }
    }

private:
    std::set<const engine::WebRequest*> seen_;
    std::vector<std::shared_ptr<engine::WebRequest>> open_;
};

Run startupRun(const std::filesystem::path& device) {
    Run run;
    platform::Localization::reset();
    engine::Engine engine(device);
    engine.useRealClock(true);
    engine.time().targetFrameRate = 60;
    engine.application().setIdentifier("com.havenstad.citywalks");
    engine.application().setPlatform(engine::RuntimePlatform::Other);
    engine.application().setInternetReachability(engine::NetworkReachability::ViaLocalAreaNetwork);

    const auto start = Clock::now();
    RootScene::load(engine);
    engine::GameObject* control = engine.find(std::string(RootScene::GAME_CONTROL));
    auto* manager = control ? control->getComponent<ApiManagement::QuonManager>() : nullptr;
    if (!manager) return run;
    bool loaded = false;
    engine::GameObject* frontEnd = engine.createGameObject("FrontEnd");
    frontEnd->setActive(false);
    auto* listener = frontEnd->addComponent<Generics::Events::GameEventListener>();
    listener->Event = manager->LoadedEvent;
    listener->Response.addListener([&loaded] { loaded = true; });
    frontEnd->setActive(true);

    StageRecorder recorder;
    const auto managers = engine.findObjectsOfType<DownloadManager>();
    const bool done = engine.runUntil(
        [&] {
            recorder.look(managers, run);
            return loaded || manager->waitingForNetwork();
        },
        kTimeoutSeconds);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (!done || !loaded) return run;
    run.seconds = took;
    return run;
}

// Wall time of curl fetching each stage after the one before, cap at a time; negative on failure.
double curlRun(const Run& run, const std::filesystem::path& dir) {
    double total = 0;
    for (std::size_t i = 0; i < run.stages.size(); ++i) {
        const auto config = dir / ("stage-" + std::to_string(i) + ".curl");
        {
            std::ofstream out(config);
            for (const auto& url : run.stages[i]) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
        }
        const double took = testsupport::timedCommand(
            {"curl", "-s", "--no-progress-meter", "-f", "--parallel", "--parallel-max",
             std::to_string(engine::WebRequestManager::MAX_HOST_CONNECTIONS_DEFAULT), "-K", config.string()});
        if (took < 0) return -1;
        total += took;
    }
    return total;
}

}  // namespace

int main() {
    engine::Log::setEcho(std::getenv("QUON_BENCH_LOG") != nullptr);
    testsupport::TempDir dir("quon-bench-startup");
    auto serverOptions = sampleserver::ServerOptions::bundledSample();
    serverOptions.largeThemes = 50;
    serverOptions.largeRoutes = 40;
    serverOptions.dbFile = dir / "accounts.db";
    serverOptions.log = [](const std::string&) {};
    sampleserver::SampleServer server(serverOptions);
    std::string error;
    if (!server.start(0, &error)) {
        std::fprintf(stderr, "startup-large-app-vs-curl: the sample server did not start: %s\n", error.c_str());
        return 1;
    }
    engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server.routeBaseUrl());
    engine::Settings::shared().setOverride(AbstractRouteProvider::ACCESS_TOKEN_SETTING, serverOptions.accessToken);

    double ours = 1e9;
    double peer = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Run run = startupRun(dir / ("device-" + std::to_string(round)));
        if (run.seconds < 0) {
            std::fprintf(stderr, "startup-large-app-vs-curl: the start-up did not complete\n");
            return 1;
        }
        const double c = curlRun(run, dir.path());
        if (c < 0) {
            std::fprintf(stderr, "startup-large-app-vs-curl: curl failed\n");
            return 1;
        }
        if (round == 0) std::fprintf(stderr, "  (%zu URLs in %zu stages per run)\n", run.urls, run.stages.size());
        ours = std::min(ours, run.seconds);
        peer = std::min(peer, c);
    }
    std::printf("figure startup-large-app-vs-curl ratio %.3f (ours %.3f s, curl %.3f s)\n", ours / peer, ours, peer);
    return 0;
}
