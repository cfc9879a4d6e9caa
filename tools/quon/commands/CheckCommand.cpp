#include <CLI/CLI.hpp>

#include <fstream>

#include <fmt/format.h>

#include "app/check/CheckRun.h"
#include "app/check/HtmlReport.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "app/scenes/BootScene.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/ProjectApi.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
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
            Terminal::progress(fmt::format("routes {}/{}", done, total), total > 0 ? done * 100 / total : 100);
        };
        const auto outcome = CheckRun::execute(options, context.deviceFlag, session->timeoutSeconds);
        Terminal::progressDone();
        const CheckReport& report = outcome.report;
        if (outcome.timedOut) {
            fmt::print(stderr, "quon: the check did not complete in {} seconds (setting quon.timeout)\n",
                       session->timeoutSeconds);
            return EXIT_FAILURE_;
        }
        if (report.unreachable) fmt::print(stderr, "quon: the route server cannot be reached: {}\n", report.unreachableReason);
        fmt::print("{}", json_ ? report.json() + "\n" : report.text());
        if (!html_.empty()) {
            std::ofstream out(html_, std::ios::binary | std::ios::trunc);
            out << HtmlReport::page(report);
            if (!out.flush()) {
                fmt::print(stderr, "quon: the report {} could not be written\n", html_);
                return EXIT_FAILURE_;
            }
        }
        return report.exitStatus();
    }

private:
    std::vector<int> routes_;
    std::string languages_ = "all";
    std::string appsApi_;
    bool headOnly_ = false;
    bool json_ = false;
    std::string html_;
};

QUON_COMMAND(CheckCommand, 50)

}  // namespace quoncli
