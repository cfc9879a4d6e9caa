/*
 * Defines the check command, which checks a client app's content and reports on it. Parsed options
 * and settings become a CheckOptions, CheckRun::execute does the checking, and the report is
 * printed as text or JSON and, with -o, written as an HTML page. For that page a callback handed
 * to execute draws the routes in a second, offline session on the check's own device. It leaves
 * the pictures in a member keyed by route id, so they must be there before the page is built.
 */
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/check/CheckRun.h"
#include "app/check/HtmlReport.h"
#include "app/map/MapController.h"
#include "platform/map/MapView.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "app/shared/GameEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "app/scenes/BootScene.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/ProjectApi.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MapRun.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

// quon check: the whole client app on its route server, as the app would meet it.
class CheckCommand : public QuonCommand {
public:
    std::string name() const override { return "check"; }
    std::string description() const override {
        return "check a client app's content on its route server: every reply, route, media file and package";
    }
    void configure(CLI::App& command) override {
        command.description(description() +
                            ".\nRuns on a fresh temporary device unless --device is given. Exit status: 0 nothing "
                            "wrong (warnings alone included), 1 errors found, 2 usage, 3 server unreachable.");
        command.add_option("--route", routes_, "check only this route (repeatable); named routes are checked even "
                                               "when unpublished");
        command.add_option("--languages", languages_, "all, or language codes separated by commas; the first is the one "
                                                      "media are checked in")
            ->default_val("all");
        command.add_option("--apps-api", appsApi_, "also check the apps/projects service at this API root (ends in "
                                                   "/api) for the app named by the setting boot.app (its content version: boot.app_version)");
        command.add_flag("--head-only", headOnly_, "count every file's bytes with HEAD requests; bodies are not judged");
        command.add_flag("--json", json_, "print one JSON document");
        command.add_option("-o,--output", html_, "also write a self-contained HTML report to this file");
    }

    int run(const CommandContext& context) override {
        std::string error;
        auto session = SessionOptions::fromSettings(&error);
        if (!session) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_USAGE;
        }
        if (AbstractRouteProvider::apiUrl().empty()) {
            fmt::print(stderr, "quon: no route server is set: give --api URL, the setting {} or QUON_ROUTE_API_URL\n",
                       AbstractRouteProvider::API_URL_SETTING);
            return EXIT_USAGE;
        }
        auto& settings = engine::Settings::shared();
        if (!appsApi_.empty()) settings.setOverride(RerivavOveda::NetworkingToolkit::Classes::ProjectApi::API_URL_SETTING, appsApi_);
        CheckOptions options;
        options.bundle = session->bundle;
        // The service is asked about the app the project start-up names.
        if (!appsApi_.empty()) {
            // Read from the settings, as this command has no options for them; the identifier is
            // required, while a version that is not set counts as 0.
            options.appsIdentifier = settings.getOr(BootScene::APP_SETTING, "");
            options.appsVersion = settings.getInt(BootScene::VERSION_SETTING, 0);
            if (options.appsIdentifier.empty()) {
                fmt::print(stderr, "quon: --apps-api needs the app's identifier on the service: --set {}=IDENTIFIER "
                                   "(and {}=VERSION)\n",
                           BootScene::APP_SETTING, BootScene::VERSION_SETTING);
                return EXIT_USAGE;
            }
        }
        options.routes = routes_;
        if (languages_ != "all") {
            // Splits at commas and skips empty parts; min turns find's npos into the end of the
            // text. "de,,en" gives de from 0 to 2, nothing at 3 and en from 4 to 6, and then at is
            // 7 and the loop ends. With "all" the list stays empty.
            for (std::size_t at = 0; at <= languages_.size();) {
                const std::size_t comma = std::min(languages_.find(',', at), languages_.size());
                if (comma > at) options.languages.push_back(languages_.substr(at, comma - at));
                at = comma + 1;
            }
        }
        options.headOnly = headOnly_;
        options.largeFileBytes = settings.getInt(CheckOptions::LARGE_FILE_SETTING,
                                                                   static_cast<int>(CheckOptions::LARGE_FILE_DEFAULT));
        options.progress = [](int done, int total) {
            // Whole percent, rounded down: 3 of 8 routes show 37. With no routes the bar is full,
            // which also avoids a division by zero.
            Terminal::progress(fmt::format("routes {}/{}", done, total), total > 0 ? done * 100 / total : 100);
        };
        CheckRun::Afterwards drawing;
        if (!html_.empty()) {
            drawing = [this, &session](const std::filesystem::path& device, CheckRun::Outcome& outcome) {
                // After a time-out nothing is drawn, as the command then ends without writing a
                // page.
                if (!outcome.timedOut) drawRoutes(device, outcome.report, *session);
            };
        }
        const auto outcome = CheckRun::execute(options, context.deviceFlag, session->timeoutSeconds, drawing);
        Terminal::progressDone();
        const CheckReport& report = outcome.report;
        if (outcome.timedOut) {
            fmt::print(stderr, "quon: the check did not complete in {} seconds (setting quon.timeout)\n",
                       session->timeoutSeconds);
            return EXIT_FAILURE_;
        }
        // Goes to standard error and does not end the command: the report is still printed, and
        // its exitStatus decides the result.
        if (report.unreachable) fmt::print(stderr, "quon: the route server cannot be reached: {}\n", report.unreachableReason);
        fmt::print("{}", json_ ? report.json() + "\n" : report.text());
        if (!html_.empty()) {
            std::ofstream out(html_, std::ios::binary | std::ios::trunc);
            out << HtmlReport::page(report, pictures_);
            // Flushing pushes the buffered bytes out, so a full disk shows up here; a file that
            // could not be opened has already put the stream into a failed state and is caught by
            // the same test.
            if (!out.flush()) {
                fmt::print(stderr, "quon: the report {} could not be written\n", html_);
                return EXIT_FAILURE_;
            }
        }
        return report.exitStatus();
    }

private:
    static constexpr int kScreenFrames = 10;

    // Each checked route on the map screen as the app shows it, from what the check read: a
    // session of its own on the check's device, without network, that only draws.
    void drawRoutes(const std::filesystem::path& device, const CheckReport& report, SessionOptions options) {
        // Routes without details have nothing to draw and are left out of the count; if none
        // remains, no second session is started.
        int total = 0;
        for (const CheckReport::Route& route : report.routes) total += route.details ? 1 : 0;
        if (total == 0) return;
        options.device = device;
        options.network = engine::NetworkReachability::NotReachable;
        // The app's own complaints about having no network say nothing here.
        engine::Log::setEcho(false);
        {
            // Lives in a block of its own, so that it is taken down while the log echo is still
            // off and its last messages stay quiet too.
            QuonSession session(options);
            std::string error;
            // A filled error makes the later steps skip themselves, and the first drawable route
            // then ends the loop with the note that carries it.
            if (!session.load()) error = "the app's root scene has no app manager";
            // The map shows the app as the check read it: its colours, bounds and zoom levels.
            if (error.empty() && report.app) {
                session.container().fromQuonApp(std::make_shared<QuonApp>(*report.app));
                // The app's screens follow as after a start-up; the map's markers are laid out on them.
                if (session.manager().LoadedEvent) session.manager().LoadedEvent->Raise();
                // Gives whatever follows the raised event a few frames to set up the screens
                // before MapRun uses them.
                session.engine().step(kScreenFrames);
            }
            MapRun map(session);
            int done = 0;
            for (const CheckReport::Route& route : report.routes) {
                if (!route.details) continue;
                Terminal::progress(fmt::format("maps {}/{}", done, total), done * 100 / total);
                std::optional<std::string> png;
                // Each step runs only if the one before it succeeded, so error tells of the first
                // failure. A failure ends the drawing altogether, but the pictures made so far are
                // kept and the report itself does not change.
                if (error.empty() && map.open(&error) && map.showRoute(std::make_shared<RouteObject>(*route.details), &error)) {
                    png = map.picture(&error);
                }
                if (!png) {
                    fmt::print(stderr, "quon: note: the report has no map pictures from route {} on: {}\n", route.id, error);
                    break;
                }
                pictures_[route.id] = std::move(*png);
                ++done;
            }
        }
        engine::Log::setEcho(true);
    }

    std::vector<int> routes_;
    std::string languages_ = "all";
    std::string appsApi_;
    bool headOnly_ = false;
    bool json_ = false;
    std::string html_;
    // Filled by drawRoutes and read for the HTML page; a route that was not drawn has no entry.
    std::map<int, std::string> pictures_;
};

QUON_COMMAND(CheckCommand, 50)

}  // namespace quoncli
