// Figure of the online route provider:
//   provider-large-app-vs-curl  themes, routes and starting points of a generated app of 50
//                               themes x 40 routes through the provider (run loop paced at 60
//                               frames per second, every reply stored), against
//                               `curl --parallel --parallel-max 8` (our connection cap per
//                               host) fetching the same URLs
// The sample route server runs as a process of its own, with its default thread count, so
// its work is not counted as ours and both clients meet the same server.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TimedCommand.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/AppHolder.h"
#include "app/route/providers/OnlineRouteProvider.h"
#include "app/route/records/QuonApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebRequestManager.h"
#include "networkingcore/DownloadManager.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;

constexpr const char* kToken = "5e2a8c1f7b3d9e6a0c4f2b8d1e7a3c95";
constexpr int kRounds = 3;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The sample server with a generated large app, as a child process; its first output line
// names the base URLs. It runs with its defaults: a server that serves a few connections at a
// time is what the connection cap is for.
class SampleServerProcess {
public:
    explicit SampleServerProcess(const std::filesystem::path& db) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {std::string(QUON_BINARY_DIR) + "/bin/quon-sample-server",
                                         "--port", "0", "--generate-large", "50x40", "--quiet",
                                         "--token", kToken, "--db", db.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            pid_ = 0;
            close(out[0]);
            return;
        }
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        // "route <url> api <url> bucket <url>"
        if (line.rfind("route ", 0) == 0) routeUrl_ = line.substr(6, line.find(' ', 6) - 6);
    }
    ~SampleServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool running() const { return pid_ > 0 && !routeUrl_.empty(); }
    const std::string& routeUrl() const { return routeUrl_; }

private:
    pid_t pid_ = 0;
    std::string routeUrl_;
};

struct Run {
    double seconds = -1;
    std::vector<std::string> urls;  // every URL the provider fetched
    std::size_t routes = 0;
    std::size_t startingPoints = 0;
};

// Themes (with the translations they bring), routes and starting points through the
// provider, on a fresh device.
Run providerRun(const std::filesystem::path& device) {
    Run run;
    engine::Engine engine(device);
    engine.useRealClock(true);
    engine.time().targetFrameRate = 60;
    auto* object = engine.createGameObject("RouteProviders");
    auto* manager = object->addComponent<DownloadManager>();
    auto* provider = object->addComponent<OnlineRouteProvider>();
    provider->m_DownloadManager = manager;
    engine.step();

    // The app record first (not measured): the start-up has it before the themes.
    std::shared_ptr<AppHolder> holder;
    bool done = false;
    provider->startRoutine(provider->getApp("com.havenstad.citywalks", [&](bool, std::shared_ptr<AppHolder> h) {
        holder = std::move(h);
        done = true;
    }));
    if (!engine.runUntil([&] { return done; }, 60.0) || !holder) return run;
    QuonApp app = holder->app;
    app.optional_features = holder->optional_features;
    app.app_languages = holder->app_languages;

    platform::LanguageSource source;
    bool ok = true;
    int stage = 0;
    auto next = [&](bool o, bool aborted) {
        ok = ok && o && !aborted;
        ++stage;
    };
    const auto start = Clock::now();
    provider->startRoutine(provider->getThemesAndTranslations(app, source, "{}", next, nullptr));
    if (!engine.runUntil([&] { return stage == 1; }, 120.0)) return run;
    provider->startRoutine(provider->getRoutes(app, next, nullptr));
    if (!engine.runUntil([&] { return stage == 2; }, 120.0)) return run;
    provider->startRoutine(provider->getStartingPoints(app, next));
    if (!engine.runUntil([&] { return stage == 3; }, 120.0)) return run;
    const double took = seconds(start);
    if (!ok) return run;

    const std::string token = AbstractRouteProvider::accessToken();
    run.urls.push_back(AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_GET_THEMES, token, app.id, "nl", ""));
    for (const auto& language : app.app_languages) run.urls.push_back(language.json_url);
    std::set<std::string> points;
    for (const auto& theme : app.themes) {
        run.urls.push_back(
            AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_ROUTES_FOR_THEME, token, theme.id, "nl", ""));
        for (const auto& route : theme.routes) {
            ++run.routes;
            if (route.route.startingpoint.id != 0) ++run.startingPoints;
            const std::string url = AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_GET_STARTINGPOINT,
                                                                      token, route.route.startingpoint_id, "nl");
            if (points.insert(url).second) run.urls.push_back(url);
        }
    }
    run.seconds = took;
    return run;
}

// Wall time of one curl fetching every URL, as many at a time as we open connections to a
// host; negative on failure.
double curlRun(const std::vector<std::string>& urls, const std::filesystem::path& dir) {
    const auto config = dir / "urls.curl";
    {
        std::ofstream out(config);
        for (const auto& url : urls) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    }
    return testsupport::timedCommand(
        {"curl", "-s", "--no-progress-meter", "-f", "--parallel", "--parallel-max",
         std::to_string(engine::WebRequestManager::MAX_HOST_CONNECTIONS_DEFAULT), "-K", config.string()});
}

}  // namespace

int main() {
    engine::Log::setEcho(std::getenv("QUON_BENCH_LOG") != nullptr);
    testsupport::TempDir dir("quon-bench-provider");
    SampleServerProcess server(dir / "accounts.db");
    if (!server.running()) {
        std::fprintf(stderr, "provider-large-app-vs-curl: the sample server did not start\n");
        return 1;
    }
    engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server.routeUrl());
    engine::Settings::shared().setOverride(AbstractRouteProvider::ACCESS_TOKEN_SETTING, kToken);
    platform::Localization::setLanguageAndCode("Nederlands", "nl");

    double ours = 1e9;
    double peer = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Run run = providerRun(dir / ("device-" + std::to_string(round)));
        if (run.seconds < 0 || run.routes != 2000 || run.startingPoints != 1500) {
            std::fprintf(stderr, "provider-large-app-vs-curl: the provider run failed (%zu routes, %zu points)\n",
                         run.routes, run.startingPoints);
            return 1;
        }
        const double c = curlRun(run.urls, dir.path());
        if (c < 0) {
            std::fprintf(stderr, "provider-large-app-vs-curl: curl failed\n");
            return 1;
        }
        if (round == 0) std::fprintf(stderr, "  (%zu URLs per run)\n", run.urls.size());
        ours = std::min(ours, run.seconds);
        peer = std::min(peer, c);
    }
    std::printf("figure provider-large-app-vs-curl ratio %.3f (ours %.3f s, curl %.3f s)\n", ours / peer, ours, peer);
    return 0;
}
