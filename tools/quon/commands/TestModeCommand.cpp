#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/scenes/MenuLayer.h"
#include "app/screens/settings/DebugEnabler.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MenuScreen.h"
#include "tools/quon/PopupPresenter.h"

namespace quoncli {

// quon test-mode: eleven taps on the info screen, then its question on the terminal.
class TestModeCommand : public QuonCommand {
public:
    std::string name() const override { return "test-mode"; }
    std::string description() const override {
        return "tap the info screen eleven times and answer its question: switches the hidden test mode";
    }
    void configure(CLI::App& command) override { command.add_flag("-y,--yes", yes_, "answer the question with yes"); }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto menu = MenuScreen::open(&status);
        if (!menu) return status;
        engine::GameObject* info = menu->openDetail(MenuLayer::INFO_PANEL);
        auto* tapTarget = info ? info->getComponent<engine::Button>() : nullptr;
        if (!tapTarget) {
            fmt::print(stderr, "quon: the info screen did not open\n");
            return EXIT_FAILURE_;
        }
        const bool before = DebugEnabler::IsEnabled();
        menu->session().presenter().assumeYes = yes_;
        // One tap a frame, as a finger taps: each tap has a time of its own.
        for (int i = 0; i < DebugEnabler::TAPS; ++i) {
            tapTarget->click();
            menu->settle(1);
        }
        // The presenter asks the question on the terminal; the answer switches the mode.
        menu->settle(5);
        const bool after = DebugEnabler::IsEnabled();
        fmt::print("Test mode {}{}\n", after ? "on" : "off", after == before ? " (unchanged)" : "");
        return EXIT_OK;
    }

private:
    bool yes_ = false;
};

QUON_COMMAND(TestModeCommand, 50)

}  // namespace quoncli
