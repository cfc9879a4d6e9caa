/*
 * Calls the menu panel's toggle handler, lets the menu settle, and prints the stored preference.
 * There is no on or off argument, so the outcome depends on the value an earlier run left behind.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/screens/navigation/MenuPanelController.h"
#include "engine/prefs/Preferences.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MenuScreen.h"

namespace quoncli {

// quon legacy: the menu's switch that forces the marker-based AR mode at the next start.
class LegacyCommand : public QuonCommand {
public:
    std::string name() const override { return "legacy"; }
    std::string description() const override { return "flip \"force_legacy\": the marker-based AR mode at the next start"; }
    void configure(CLI::App&) override {}
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto menu = MenuScreen::open(&status);
        if (!menu) return status;
        menu->panel().OnToggleForceLegacy();
        menu->settle();
        // Read from the preferences after the toggle; 0 is the fallback when the key is not
        // stored.
        fmt::print("force_legacy = {}\n",
                   engine::Preferences::current().getInt(MenuPanelController::FORCE_LEGACY_KEY, 0));
        return EXIT_OK;
    }
};

QUON_COMMAND(LegacyCommand, 50)

}  // namespace quoncli
