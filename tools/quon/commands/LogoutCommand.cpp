#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/LoginPanelDriver.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

// quon logout: taps the account panel's logout button and answers its question; the
// command itself is the yes unless --ask puts the question on the terminal.
class LogoutCommand : public QuonCommand {
public:
    std::string name() const override { return "logout"; }
    std::string description() const override { return "log out at the account panel (forgets the stored login)"; }
    void configure(CLI::App& command) override {
        command.add_flag("--ask", ask_, "ask the panel's question on the terminal instead of answering yes");
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto driver = LoginPanelDriver::start(&status);
        if (!driver) return status;
        LoginPanelDriver& panel = *driver;
        if (panel.loggedIn()) {
            panel.session().presenter().assumeYes = !ask_;
            panel.tap("LogoutButton");
        }
        fmt::print("{}\n", panel.shown());
        return panel.loggedIn() ? EXIT_FAILURE_ : EXIT_OK;
    }

private:
    bool ask_ = false;
};

QUON_COMMAND(LogoutCommand, 20)

}  // namespace quoncli
