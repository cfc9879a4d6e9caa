/*
 * Opens a session, waits until the route list and its filter are ready, then works the toggles,
 * the search field and the device position, and prints a report of the list. The location is
 * checked before the session opens, so a typing error costs no start-up. All inputs are applied
 * first and the engine is stepped afterwards, because the report reads the list as those frames
 * leave it. Categories are matched against names the running app supplies, so a wrong one is found
 * only once the list is open.
 */
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/scenes/RouteListLayer.h"
#include "app/screens/list/FilterController.h"
#include "app/screens/list/RouteListController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Strings.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "platform/map/LocationProviders.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/RouteListReport.h"

namespace quoncli {

// quon routes: the route list of the map screen after the start-up, with its filter
// toggles and search driven as a user would, printed as shown.
class RoutesCommand : public QuonCommand {
public:
    std::string name() const override { return "routes"; }
    std::string description() const override {
        return "show the route list (routes, retailers, app POIs nearest first) with its filters and search";
    }
    void configure(CLI::App& command) override {
        command.add_option("--location", location_, "LAT,LNG: where the device is (a location update): nearest first");
        auto* routes = command.add_flag("--no-routes", noRoutes_, "switch the routes toggle off");
        // The first entry names std::tuple and the other two take its type. Each of the three
        // flags excludes --no-routes, so "--no-routes --no-bike" is refused while parsing.
        for (auto [flag, value, text] : {std::tuple{"--no-walking", &noWalking_, "switch the walking routes toggle off"},
                                         {"--no-bike", &noBike_, "switch the bike routes toggle off"},
                                         {"--no-car", &noCar_, "switch the car routes toggle off"}}) {
            command.add_flag(flag, *value, text)->excludes(routes);
        }
        command.add_flag("--no-retailers", noRetailers_, "switch the retailers toggle off (and every category)");
        command.add_option("--category", categories_, "switch this retailer category on (repeatable; letter case aside)");
        command.add_flag("--no-app-pois", noAppPois_, "switch the app POIs toggle off");
        command.add_option("--search", search_, "type this into the search field (it shows every entry whose name holds it)");
        command.add_flag("--json", json_, "print one JSON document");
    }

    int run(const CommandContext&) override {
        std::optional<platform::GeoCoordinate> where;
        // The parser runs only for non-empty text, so an absent option leaves the position unset,
        // while text that does not parse ends the command with a usage error.
        if (!location_.empty() && !(where = Commands::parseLocation(location_))) {
            fmt::print(stderr, "quon: --location wants LAT,LNG in degrees, not {}\n", location_);
            return EXIT_USAGE;
        }
        int status = EXIT_OK;
        std::unique_ptr<QuonSession> session = Commands::openSession(&status);
        if (!session) return status;
        engine::Engine& engine = session->engine();
        RouteListController* list = nullptr;
        // The list is looked up anew on each poll and may be null for a while. It counts as ready
        // when its filter controller is set and no reorder is pending, so the toggles below do not
        // meet a half-built list.
        session->runUntil([&] {
            engine::GameObject* found = engine.find(std::string(RouteListLayer::LIST));
            list = found ? found->getComponent<RouteListController>() : nullptr;
            return list && list->m_FilterController && !list->ReorderPending();
        });
        // This one null check covers both a list that was never found and a list without its
        // filter.
        FilterController* filter = list ? list->m_FilterController.get() : nullptr;
        if (!filter) {
            fmt::print(stderr, "quon: the route list did not open\n");
            return EXIT_FAILURE_;
        }

        // Each flag taps what its toggle would.
        const std::pair<std::string_view, bool> off[] = {
            {RouteListLayer::ROUTES_TOGGLE, noRoutes_},       {RouteListLayer::WALKING_TOGGLE, noWalking_},
            {RouteListLayer::BIKE_TOGGLE, noBike_},           {RouteListLayer::CAR_TOGGLE, noCar_},
            {RouteListLayer::RETAILERS_TOGGLE, noRetailers_}, {RouteListLayer::APP_POIS_TOGGLE, noAppPois_},
        };
        // The bool is true when the flag was given, which means the toggle goes off. Toggles
        // without a flag keep the state the app gave them, and a name that is not found under the
        // filter is passed over.
        for (const auto& [toggle, on] : off) {
            if (!on) continue;
            engine::Transform* found = filter->transform().find(std::string(toggle));
            if (auto* t = found ? found->gameObject().getComponent<engine::Toggle>() : nullptr) t->setIsOn(false);
        }
        for (const std::string& wanted : categories_) {
            // Categories() and m_Toggles run in parallel: the index of a name is also the index of
            // its toggle. With the categories Food and Fashion, "fashion" stops at index 1 and
            // switches m_Toggles[1] on.
            const auto& known = filter->Categories();
            std::size_t at = 0;
            while (at < known.size() && !engine::Strings::equalsIgnoringCase(known[at], wanted)) ++at;
            // An unmatched name leaves the index at known.size(). Both sizes are tested before the
            // toggle is read, so the order of these conditions matters.
            if (at >= known.size() || at >= filter->m_Toggles.size() || !filter->m_Toggles[at]) {
                std::string names;
                // The separator is left out only while the joined text is still empty, so two
                // categories read "Food, Fashion".
                for (const auto& k : known) names += (names.empty() ? "" : ", ") + k;
                fmt::print(stderr, "quon: the app has no retailer category {} (it has: {})\n", engine::Strings::escapeControl(wanted),
                           names.empty() ? "none" : engine::Strings::escapeControl(names));
                return EXIT_USAGE;
            }
            filter->m_Toggles[at]->setIsOn(true);
        }
        // Without --search the field is not touched at all, so no text change reaches the list.
        if (search_) {
            engine::Transform* found = list->transform().find(std::string(RouteListLayer::SEARCH_FIELD));
            if (auto* field = found ? found->gameObject().getComponent<engine::InputField>() : nullptr) field->setText(*search_);
        }
        // The position has to be set before the frames below run, or the report would show the
        // order from before the update.
        if (where) platform::LocationProviders::device().setPosition(*where);
        // The reorder and the count label come with the next frames.
        engine.step(2);

        const RouteListReport report = RouteListReport::of(*list);
        // The JSON text gets its line end here; the plain text is printed exactly as the report
        // builds it.
        fmt::print("{}", json_ ? report.json() + "\n" : report.text());
        return EXIT_OK;
    }

private:
    std::string location_;
    bool noRoutes_ = false, noWalking_ = false, noBike_ = false, noCar_ = false;
    bool noRetailers_ = false, noAppPois_ = false;
    std::vector<std::string> categories_;
    // Optional, so that a search that was not asked for can be told from one that was.
    std::optional<std::string> search_;
    bool json_ = false;
};

QUON_COMMAND(RoutesCommand, 6)

}  // namespace quoncli
