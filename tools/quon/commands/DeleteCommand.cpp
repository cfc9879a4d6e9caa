/*
 * Deletes a route through its detail panel, then checks the result twice: once on the panel and
 * once on the route record. The start button stands for "downloaded" here: it has to be shown
 * before the delete and gone after it.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/route/records/RouteObject.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/RouteScreen.h"

namespace quoncli {

// quon delete: a downloaded route's files off the device, through its detail panel's delete
// button and question.
class DeleteCommand : public QuonCommand {
public:
    std::string name() const override { return "delete"; }
    std::string description() const override { return "remove a downloaded route's files from the device"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
        command.add_flag("-y,--yes", yes_, "answer the question with yes");
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto screen = RouteScreen::open(&status);
        if (!screen) return status;
        auto route = screen->show(routeId_);
        if (!route) return EXIT_FAILURE_;
        // Nothing to delete counts as success, so a repeat after a successful delete still exits
        // with EXIT_OK.
        if (!screen->startShown()) {
            fmt::print("Route {} is not on the device\n", routeId_);
            return EXIT_OK;
        }
        // Has to be set before OnDelete brings up the question; without -y it is false, so the
        // question is not answered in advance.
        screen->session().presenter().assumeYes = yes_;
        screen->panel().OnDelete();
        screen->settle();
        if (screen->startShown()) {
            fmt::print(stderr, "quon: route {} not removed\n", routeId_);
            return EXIT_FAILURE_;
        }
        // The start button being gone is not taken as proof: the record is asked too, and a route
        // still cached is reported as a failure.
        if (route->isCached()) {
            fmt::print(stderr, "quon: route {} could not be removed from the device\n", routeId_);
            return EXIT_FAILURE_;
        }
        fmt::print("Route {} removed from the device\n", routeId_);
        return EXIT_OK;
    }

private:
    int routeId_ = 0;
    bool yes_ = false;
};

QUON_COMMAND(DeleteCommand, 10)

}  // namespace quoncli
