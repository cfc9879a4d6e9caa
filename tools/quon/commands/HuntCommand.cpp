/*
 * Builds a chest screen for a downloaded route, marks POIs found on request, and prints what the
 * chest then shows. The id list is parsed before a session is opened and checked against the route
 * before a POI is marked, so a bad --found ends the command with no mark changed. The chest is
 * handed no route directly, so the route is selected in the container before the chest is built.
 * The marks come next, then the screen is shown again and the lid clicked before the rows are
 * read.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <set>
#include <sstream>
#include <string>

#include "app/poi/TreasureChestController.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/TreasureChestPanel.h"
#include "app/screens/routes/DuoPanelController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

// quon hunt: a downloaded treasure hunt's chest: its rows of POIs with their found marks,
// after --found marks POIs found (all, or a list of ids), and the finished panel the chest
// shows once every POI is found.
class HuntCommand : public QuonCommand {
public:
    std::string name() const override { return "hunt"; }
    std::string description() const override { return "show a downloaded treasure hunt's chest: rows, found POIs, the finish"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
        command.add_option("--found", found_, "mark POIs found first: all, or their ids as ID,ID,...");
    }
    int run(const CommandContext&) override {
        // A set drops repeated ids and keeps them in ascending order, so 7,3,7 becomes 3 and 7.
        std::set<int> ids;
        const bool all = found_ == "all";
        if (!all && !found_.empty()) {
            std::stringstream list(found_);
            std::string item;
            while (std::getline(list, item, ',')) {
                try {
                    std::size_t used = 0;
                    ids.insert(std::stoi(item, &used));
                    // std::stoi stops at the first character that does not fit: "12x" yields 12
                    // with used at 2 of 3. The throw sends it to the same handler as "abc", an
                    // empty item or a number too large for int.
                    if (used != item.size()) throw std::invalid_argument(item);
                } catch (const std::exception&) {
                    fmt::print(stderr, "quon: --found takes all or POI ids separated by commas, not \"{}\"\n", found_);
                    return EXIT_USAGE;
                }
            }
        }
        int status = EXIT_OK;
        auto session = Commands::openedSession(&status);
        if (!session) return status;
        auto route = Commands::downloadedRoute(*session, routeId_);
        if (!route) return EXIT_FAILURE_;
        // This is a note and not an error: the chest is still built and printed for such a route.
        if (!route->route.is_treasure_hunt) fmt::print(stderr, "quon: note: route {} is no treasure hunt\n", routeId_);
        for (int id : ids) {
            bool known = false;
            for (const Routepoi& poi : route->routepois) known = known || poi.id == id;
            if (!known) {
                fmt::print(stderr, "quon: route {} has no POI {}\n", routeId_, id);
                return EXIT_FAILURE_;
            }
        }
        session->container().SetSelectedRoute(route);

        engine::Engine& engine = session->engine();
        engine::GameObject* screen = engine.createGameObject("TreasureChestScreen");
        TreasureChestController* chest = TreasureChestPanel::build(engine, &screen->transform());
        chest->Initialize();
        for (Routepoi& poi : route->routepois) {
            // POIs already found are left alone, so SetFound is called just for those whose mark
            // changes.
            if ((all || ids.count(poi.id) > 0) && !poi.wasFound) poi.SetFound(true);
        }
        // The finished panel comes when the screen is next shown, a frame after it is enabled.
        screen->setActive(false);
        screen->setActive(true);
        settle(*session);
        chest->gameObject()->findDescendant(std::string(TreasureChestPanel::LID))->getComponent<engine::Button>()->click();

        int row = 0;
        int foundCount = 0;
        for (engine::Transform* child : chest->navPanelParent->transform().children()) {
            auto* duo = child->gameObject().getComponent<DuoPanelController>();
            // Children that are not POI rows are passed over without using up a row number.
            if (!duo) continue;
            std::string sides[DuoPanelController::SLOTS];
            for (std::size_t slot = 0; slot < DuoPanelController::SLOTS; ++slot) {
                const auto& poi = duo->pois[slot];
                // A null slot is a place in the row with no POI; it is printed as (empty) and left
                // out of the found count.
                if (!poi) {
                    sides[slot] = "(empty)";
                    continue;
                }
                foundCount += poi->wasFound ? 1 : 0;
                sides[slot] = fmt::format("{} {} [{}]", poi->id, poi->name, poi->wasFound ? "found" : "missing");
            }
            // Two sides are named here, so a change to DuoPanelController::SLOTS needs this line
            // changed too.
            fmt::print("Row {}: {} | {}\n", ++row, sides[0], sides[1]);
        }
        // The first number is summed over the chest's rows and the second is the size of the
        // route's list, so a found POI without a row would lower the first and not the second.
        fmt::print("Found {} of {}\n", foundCount, route->routepois.size());
        fmt::print("Chest: {}\n", chest->animator && chest->animator->getBool(TreasureChestController::OPEN) ? "open" : "closed");
        if (chest->TreasureHuntFinished->activeSelf()) {
            const auto& picture = chest->TreasureHuntFinishedImage->texture();
            fmt::print("Finished: {}{}\n", chest->TreasureHuntFinishedText->text(),
                       picture ? fmt::format(" (picture {} x {})", picture->width(), picture->height()) : "");
        } else {
            fmt::print("Finished: not yet\n");
        }
        return EXIT_OK;
    }

private:
    // The rows' pictures and the finished panel's arrive a few frames later.
    static void settle(QuonSession& session) {
        int frames = 0;
        session.runUntil([&] { return ++frames > 5; });
    }

    int routeId_ = 0;
    std::string found_;
};

QUON_COMMAND(HuntCommand, 50)

}  // namespace quoncli
