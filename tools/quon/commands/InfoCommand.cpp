/*
 * Prints the info screen in two parts from two sources: the version lines come from the panel's
 * label, the info text from the serverApp record in the container.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/scenes/MenuLayer.h"
#include "app/screens/settings/InfoController.h"
#include "app/shared/StringExtensions.h"
#include "app/state/QuonContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Strings.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MenuScreen.h"

namespace quoncli {

// quon info: the info screen of the menu: version lines and the client's info text.
class InfoCommand : public QuonCommand {
public:
    std::string name() const override { return "info"; }
    std::string description() const override { return "show the info screen: version lines and the app's info text"; }
    void configure(CLI::App&) override {}
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto menu = MenuScreen::open(&status);
        if (!menu) return status;
        engine::GameObject* panel = menu->openDetail(MenuLayer::INFO_PANEL);
        auto* info = panel ? panel->getComponent<InfoController>() : nullptr;
        // A panel that did not open, one without an InfoController and one whose text is unset all
        // end here, so the label can be read below.
        if (!info || !info->text) {
            fmt::print(stderr, "quon: the info screen did not open\n");
            return EXIT_FAILURE_;
        }
        fmt::print("{}", info->text->text());
        const std::string body = StringExtensions::StripHtml(menu->session().container().serverApp->info_text);
        // Escaping comes after StripHtml, so that it also covers control characters left in the
        // text once the markup is gone.
        fmt::print("\n{}\n", engine::Strings::escapeControl(body));
        return EXIT_OK;
    }
};

QUON_COMMAND(InfoCommand, 50)

}  // namespace quoncli
