// Figure of the content check:
//   check-large-app-vs-curl  `quon check --head-only` of a generated app of 50 themes x 40
//                            routes (every reply in both languages, every media file's
//                            head), against curl fetching the same URLs in the same two
//                            phases with the same number of requests out at once
//                            (`--parallel-max` = the lower of the check's own limit and
//                            the web layer's connection cap per host).
// The sample route server runs in this process on threads of its own with its default
// settings; both sides talk to it alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/check/CheckRun.h"
#include "app/check/ReplyFetch.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebRequestManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimedCommand.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

struct Run {
    double seconds = -1;
    std::vector<std::string> gets, heads;
    CheckReport report;
};

Run checkRun(const std::filesystem::path& device) {
    Run run;
    CheckOptions options;
    options.bundle = "com.havenstad.citywalks";
    options.headOnly = true;
    options.fetching = [&run](const std::string& url, bool head) { (head ? run.heads : run.gets).push_back(url); };
    const auto start = Clock::now();
    auto outcome = CheckRun::execute(options, device, 300.0);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (outcome.timedOut) return run;
    run.report = std::move(outcome.report);
    run.seconds = took;
    return run;
}

// Wall time of one curl fetching the URLs, cap at a time; 0 for none, negative on failure.
double curlRun(const std::vector<std::string>& urls, bool head, int cap, const std::filesystem::path& config) {
    if (urls.empty()) return 0;
    {
        std::ofstream out(config);
        for (const auto& url : urls) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    }
    std::vector<std::string> args = {"curl", "-s", "--no-progress-meter", "-f", "--parallel", "--parallel-max",
                                     std::to_string(cap), "-K", config.string()};
    if (head) args.insert(args.begin() + 1, "--head");
    return testsupport::timedCommand(args);
}

}  // namespace

int main() {
    engine::Log::setEcho(std::getenv("QUON_BENCH_LOG") != nullptr);
    testsupport::TempDir dir("quon-bench-check");
    auto serverOptions = sampleserver::ServerOptions::bundledSample();
    serverOptions.largeThemes = 50;
    serverOptions.largeRoutes = 40;
    serverOptions.dbFile = dir / "accounts.db";
    serverOptions.log = [](const std::string&) {};
    sampleserver::SampleServer server(serverOptions);
    std::string error;
    if (!server.start(0, &error)) {
        std::fprintf(stderr, "check-large-app-vs-curl: the sample server did not start: %s\n", error.c_str());
        return 1;
    }
    engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server.routeBaseUrl());
    engine::Settings::shared().setOverride(AbstractRouteProvider::ACCESS_TOKEN_SETTING, serverOptions.accessToken);
    // The check has at most this many requests out at once, over at most this many
    // connections to the one host; curl gets the lower of the two.
    const int cap = std::min(static_cast<int>(ReplyFetch::MAX_IN_FLIGHT), engine::WebRequestManager::MAX_HOST_CONNECTIONS_DEFAULT);

    double ours = 1e9;
    double peer = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Run run = checkRun(dir / ("device-" + std::to_string(round)));
        if (run.seconds < 0 || run.report.routesChecked != 2000 || run.report.errors() != 0) {
            std::fprintf(stderr, "check-large-app-vs-curl: the check failed (%d routes, %d errors)\n%s",
                         run.report.routesChecked, run.report.errors(), run.report.text().c_str());
            return 1;
        }
        const double gets = curlRun(run.gets, false, cap, dir / "gets.curl");
        const double heads = curlRun(run.heads, true, cap, dir / "heads.curl");
        if (gets < 0 || heads < 0) {
            std::fprintf(stderr, "check-large-app-vs-curl: curl failed\n");
            return 1;
        }
        if (round == 0) std::fprintf(stderr, "  (%zu GET and %zu HEAD URLs per run)\n", run.gets.size(), run.heads.size());
        ours = std::min(ours, run.seconds);
        peer = std::min(peer, gets + heads);
    }
    std::printf("figure check-large-app-vs-curl ratio %.3f (ours %.3f s, curl %.3f s)\n", ours / peer, ours, peer);
    return 0;
}
