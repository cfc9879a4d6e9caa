/*
 * Prints what the side menu offers and can then tap one of its entries, either a theme's toggle or
 * the button for all routes. The menu's logic object supplies the buttons and toggles, while the
 * container supplies the themes and colours behind them. The list is printed in full before a tap,
 * so the output shows the menu as it opened, and the routes a tap selected follow once the menu
 * has settled.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/route/records/OptionalFeature.h"
#include "app/shared/TextCase.h"
#include "app/state/QuonContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "app/screens/navigation/MenuLogic.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MenuScreen.h"

namespace quoncli {

// quon menu: the side menu's entries, and a theme or all routes chosen as a tap would.
class MenuCommand : public QuonCommand {
public:
    std::string name() const override { return "menu"; }
    std::string description() const override {
        return "show the side menu: account entry, my/all routes, each theme; choose a theme or all routes";
    }
    void configure(CLI::App& command) override {
        auto* theme = command.add_option("--theme", theme_, "tap this theme's toggle and show the routes it selects");
        // The two choices exclude each other, so the parser rejects a command line that has both.
        command.add_flag("--all", all_, "tap \"all routes\" and show the routes it selects")->excludes(theme);
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto menu = MenuScreen::open(&status);
        if (!menu) return status;
        MenuLogic& logic = menu->logic();
        QuonContainer& container = menu->session().container();
        // The entry counts as shown when three things hold: the feature that disables accounts is
        // off, the button exists, and its object is active.
        const bool accounts = !container.serverApp->HasFeature(OptionalFeature::DISABLED_ACCOUNTS);
        fmt::print("Account entry: {}\n", accounts && logic.accountButton && logic.accountButton->gameObject()->activeSelf()
                                                ? "shown"
                                                : "hidden");
        fmt::print("My routes, All routes (#{})\n", engine::ColorUtility::toHtmlStringRGB(container.defaultColor));
        engine::Toggle* chosen = nullptr;
        // Labels are compared exactly with this upper-case form, so --theme nature looks for a
        // toggle labelled NATURE.
        const std::string wanted = TextCase::ToUpper(theme_);
        const auto& buttons = logic.dropdownTransform->transform().children();
        const auto& toggles = logic.toggleTransform->transform().children();
        // Toggle i, dropdown child i and theme i are taken as one and the same theme, so the three
        // lists have to keep the same order.
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            engine::GameObject& toggleObject = toggles[i]->gameObject();
            const std::string label = toggleObject.getComponentInChildren<engine::TextLabel>(true)->text();
            const auto& theme = container.getThemes()[i];
            // A button acts when at least one listener hangs on its click; a toggle with no button
            // at its index is reported as having no action.
            const bool acts = i < buttons.size() &&
                              buttons[i]->gameObject().getComponentInChildren<engine::Button>(true)->onClick.listenerCount() > 0;
            fmt::print("Theme {}: colour {}, button {}\n", engine::Strings::escapeControl(label),
                       engine::Strings::escapeControl(theme.theme.color.empty() ? "(none)" : theme.theme.color),
                       acts ? "acts" : "has no action (colour does not parse)");
            // The loop goes on after a match so that the whole list is printed; with two equal
            // labels the later toggle is the one tapped.
            if (!theme_.empty() && label == wanted) chosen = toggleObject.getComponentInChildren<engine::Toggle>(true);
        }
        if (!theme_.empty()) {
            if (!chosen) {
                fmt::print(stderr, "quon: the menu has no theme {}\n", theme_);
                return EXIT_FAILURE_;
            }
            chosen->click();
            // The click alone is not enough to read a result: the menu settles first, and
            // selectedRoutes is asked afterwards.
            menu->settle();
            fmt::print("Selected routes after {}:\n{}", wanted, menu->selectedRoutes());
        } else if (all_) {
            logic.allRoutesButton->getComponentInChildren<engine::Button>(true)->click();
            menu->settle();
            fmt::print("Selected routes after all routes:\n{}", menu->selectedRoutes());
        }
        return EXIT_OK;
    }

private:
    std::string theme_;
    bool all_ = false;
};

QUON_COMMAND(MenuCommand, 50)

}  // namespace quoncli
