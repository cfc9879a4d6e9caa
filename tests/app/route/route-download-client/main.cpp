// A route download client for the crash test: looks up the app, its themes and routes on a
// route server, then downloads one route with all its media into a device folder as a
// visitor would (answering the byte-count question with yes), printing its progress, until
// the download ends or the process is killed.
//   quon-route-download-client DEVICE ROUTE_BASE_URL ACCESS_TOKEN BUNDLE_ID ROUTE_ID
// Exit code 0 when the route downloaded, 1 when a step failed, 2 on bad arguments or when
// it took too long.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/route/records/AppHolder.h"
#include "app/route/providers/OnlineRouteProvider.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"
#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"
#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/CachingFacade.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "tests/app/route/RouteLookup.h"

using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingToolkit::Facades::CachingFacade;

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Sets exitCode to 0 when the route downloaded; leaves it as it is otherwise.
engine::Routine download(OnlineRouteProvider& provider, std::string bundleId, int routeId, int& exitCode) {
    std::shared_ptr<AppHolder> holder;
    co_await provider.getApp(bundleId, [&](bool, std::shared_ptr<AppHolder> h) { holder = std::move(h); });
    if (!holder) {
        say("app lookup failed");
        co_return;
    }
    QuonApp app = holder->app;
    app.optional_features = holder->optional_features;
    app.app_languages = holder->app_languages;
    app.tutorials = holder->tutorials;

    bool ok = false;
    bool aborted = false;
    auto batch = [&](bool o, bool a) {
        ok = o;
        aborted = a;
    };
    platform::LanguageSource source;
    co_await provider.getThemesAndTranslations(app, source, "{}", batch, nullptr);
    if (ok && !aborted) co_await provider.getRoutes(app, batch, nullptr);
    RouteObject* route = ok && !aborted ? routeById(app, routeId) : nullptr;
    if (!route) {
        say("themes or routes failed");
        co_return;
    }
    say("downloading route " + std::to_string(routeId));
    bool needsAquisition = false;
    co_await provider.getDetailsForRoute(
        app, *route,
        [&](bool o, bool a, bool n) {
            ok = o;
            aborted = a;
            needsAquisition = n;
        },
        false, [](int percent) { say("progress " + std::to_string(percent)); }, nullptr,
        [](std::int64_t total, std::function<void(bool)> proceed) {
            say("bytes " + std::to_string(total));
            proceed(true);
        });
    say("completed " + std::to_string(ok) + " " + std::to_string(aborted) + " " + std::to_string(needsAquisition));
    if (ok && !aborted) exitCode = 0;
}

engine::Routine runToEnd(engine::Routine routine, bool& done) {
    co_await std::move(routine);
    done = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: quon-route-download-client DEVICE ROUTE_BASE_URL ACCESS_TOKEN BUNDLE_ID ROUTE_ID\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::Settings::shared().setOverride("route.api_url", argv[2]);
    engine::Settings::shared().setOverride("route.access_token", argv[3]);
    platform::Localization::setLanguageAndCode("Nederlands", "nl");

    engine::Engine engine(argv[1]);
    engine.useRealClock(true);
    auto* object = engine.createGameObject("RouteProviders");
    auto* manager = object->addComponent<DownloadManager>();
    auto* provider = object->addComponent<OnlineRouteProvider>();
    provider->m_DownloadManager = manager;
    provider->m_CachingFacade = object->addComponent<CachingFacade>();

    int exitCode = 1;
    bool done = false;
    provider->startRoutine(runToEnd(download(*provider, argv[4], std::atoi(argv[5]), exitCode), done));
    if (!engine.runUntil([&] { return done; }, 120.0)) return 2;
    return exitCode;
}
