/*
 * Opens the tutorial scene and prints the pages of either the app's tutorial or one route's. A
 * route id of 0 means the app's tutorial, and that choice runs through the whole command: which
 * holder is looked up, whether it is activated here and whether the preference is printed. The
 * preference and the selected route are set before the scene opens, since its objects come up with
 * that state. A few frames then pass before the pages are read.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/scenes/TutorialScene.h"
#include "app/screens/tutorials/TutorialController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/ScreenScene.h"

namespace quoncli {

// quon tutorials: the app's tutorial as it shows at a start (once after installation;
// --reset shows it again, as the menu's entry does), or with --route ID that route's
// tutorial: each page's text and picture, the page dots, the page with the close button,
// and the "show_tutorial" preference.
class TutorialsCommand : public QuonCommand {
public:
    std::string name() const override { return "tutorials"; }
    std::string description() const override {
        return "show the app's tutorial pages (--reset: again) or a route's (--route ID)";
    }
    void configure(CLI::App& command) override {
        command.add_option("--route", route_, "show this route's tutorial");
        command.add_flag("--reset", reset_, "show the app's tutorial again, as the menu's tutorial entry does");
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto session = Commands::openSession(&status);
        if (!session) return status;
        QuonContainer& container = session->container();
        std::string key(TutorialController::SHOW_TUTORIAL_KEY);
        engine::Preferences& prefs = engine::Preferences::current();
        // Has to come before the scene opens, so that the tutorial starts from the cleared value.
        if (reset_) prefs.setInt(key, 0);
        // Parsing leaves route_ at 0 when the option is absent, so "--route 0" acts the same as no
        // --route.
        if (route_ != 0) {
            std::shared_ptr<RouteObject> chosen;
            // The loop runs on after a match, so the last route with the id would be taken if
            // there were two.
            for (const auto& route : container.getAllRoutes()) {
                if (route->id == route_) chosen = route;
            }
            if (!chosen) {
                fmt::print(stderr, "quon: route {} is not one of the app's routes\n", route_);
                return EXIT_FAILURE_;
            }
            // The route's tutorial is not passed to the scene as an argument; the selection in the
            // container carries it.
            container.SetSelectedRoute(chosen);
        }
        if (!ScreenScene::open(*session, &TutorialScene::registerWith, TutorialScene::NAME)) return EXIT_FAILURE_;
        engine::GameObject* holder = nullptr;
        // Goes through the engine's objects by name, and the one wanted depends on the kind of
        // tutorial.
        for (engine::GameObject* go : session->engine().allObjects()) {
            if (go->name() == (route_ != 0 ? TutorialScene::ROUTE_HOLDER : TutorialScene::APP_HOLDER)) holder = go;
        }
        if (!holder) return EXIT_FAILURE_;
        // Only the route's holder is switched on here. The app's holder keeps the state it got at
        // the start, which is how an already seen tutorial can come out as not shown.
        if (route_ != 0) holder->setActive(true);
        // Pictures are read from the device in the next frames.
        int frames = 0;
        // The count passes 5 on the sixth check, and the frames between the checks give the
        // pictures time to load.
        session->runUntil([&] { return ++frames > 5; });

        if (!holder->activeSelf()) {
            fmt::print("No tutorial shown\n");
        } else {
            print(*holder);
        }
        // Read after the pages have run, so it shows what the tutorial left behind; 0 also stands
        // for a value never stored.
        if (route_ == 0) fmt::print("show_tutorial = {}\n", prefs.getInt(key, 0));
        return EXIT_OK;
    }

private:
    // Relies on the holder having a descendant named Content, with one child per page, and one
    // named Pagination, which holds the dots.
    static void print(engine::GameObject& holder) {
        engine::GameObject* content = holder.findDescendant("Content");
        const auto& pages = content->transform().children();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            engine::GameObject& page = pages[i]->gameObject();
            auto* text = page.getComponentInChildren<engine::TextLabel>(true);
            auto* image = page.getComponentInChildren<engine::RawImage>(true);
            auto* close = page.getComponentInChildren<engine::Button>(true);
            // A missing or disabled image gives "none"; an enabled one gives "shown" with a
            // texture and "not loaded" without.
            const char* picture = !image || !image->enabled() ? "none" : image->texture() ? "shown" : "not loaded";
            fmt::print("Page {}/{}: {} | image {}{}\n", i + 1, pages.size(), text ? text->text() : "", picture,
                       close && close->gameObject()->activeSelf() ? " | close button" : "");
        }
        const auto dots = holder.findDescendant("Pagination")->getComponentsInChildren<engine::Toggle>();
        std::string row;
        // One sign per toggle in the order found: three dots with the second one on print as ○●○.
        for (engine::Toggle* dot : dots) row += dot->isOn() ? "●" : "○";
        fmt::print("Pagination: {}\n", row);
    }

    int route_ = 0;
    bool reset_ = false;
};

QUON_COMMAND(TutorialsCommand, 50)

}  // namespace quoncli
