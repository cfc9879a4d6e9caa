/*
 * Opens the map screen for one route id and prints what its bottom panel holds, read from the live
 * labels and widgets. The run passes two gates in order: the screen has to open and the route has
 * to be shown, and the panel is read after both. One flag of the screen, whether the start button
 * shows, feeds both the on-the-device line and part of the button list.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/route/records/RouteObject.h"
#include "app/screens/routes/BottomPanelController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"
#include "engine/core/Strings.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/RouteScreen.h"

namespace quoncli {

// quon route: the map screen's detail panel of one route, as its detail button opens it.
class RouteCommand : public QuonCommand {
public:
    std::string name() const override { return "route"; }
    std::string description() const override {
        return "show a route's bottom and detail panels: title, text, time and distance, whether it is on the device and which buttons show";
    }
    void configure(CLI::App& command) override { command.add_option("ROUTE_ID", routeId_, "the route's id")->required(); }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        // When open() gives no screen, the exit code is whatever it left in status.
        auto screen = RouteScreen::open(&status);
        if (!screen) return status;
        auto route = screen->show(routeId_);
        if (!route) return EXIT_FAILURE_;
        // What the bottom panel shows.
        const BottomPanelController& bottom = screen->bottomPanel();
        fmt::print("Route {}: {}\n", route->id, engine::Strings::escapeControl(bottom._title->text()));
        fmt::print("{}\n", engine::Strings::escapeControl(bottom._body->text()));
        // The unit comes from a label of its own, while the number is the widget's text. An
        // inactive widget prints no line.
        if (bottom._timeWidget->activeSelf()) fmt::print("Time: {} {}\n", valueOf(*bottom._timeWidget), bottom._timeUnitText->text());
        if (bottom._distanceWidget->activeSelf()) fmt::print("Distance: {} km\n", valueOf(*bottom._distanceWidget));
        fmt::print("On the device: {}\n", screen->startShown() ? "yes" : "no");
        // The download button is listed in every case. A route on the device without a coupon
        // prints "Buttons: download, start, delete".
        fmt::print("Buttons: download{}{}\n", screen->couponShown() ? ", claim coupon" : "",
                   screen->startShown() ? ", start, delete" : "");
        return EXIT_OK;
    }

private:
    // A widget shows its value in its first text.
    static std::string valueOf(const engine::GameObject& widget) {
        const auto* label = widget.getComponentInChildren<engine::TextLabel>(true);
        return label ? label->text() : std::string();
    }

    int routeId_ = 0;
};

QUON_COMMAND(RouteCommand, 10)

}  // namespace quoncli
