/*
 * Operates the app's account panel from code: it opens the login scene in a session, finds the
 * panel's controller, and then types, taps and reads through it. start() hands out a driver only
 * once open() has found that controller, which is why the other methods use panel_ without a null
 * check. panel_ is a bare pointer into the scene running in session_, so it must not be used once
 * that scene or the session is gone.
 */
#include "tools/quon/LoginPanelDriver.h"

#include <fmt/format.h>

#include "app/scenes/LoginScene.h"
#include "app/screens/login/LoginController.h"
#include "app/shared/PopupController.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/ScreenScene.h"

namespace quoncli {

LoginPanelDriver::LoginPanelDriver(std::unique_ptr<QuonSession> session) : session_(std::move(session)) {}
// Defined here rather than in the header because destroying session_ needs the complete
// QuonSession, which the header only declares.
LoginPanelDriver::~LoginPanelDriver() = default;

std::unique_ptr<LoginPanelDriver> LoginPanelDriver::start(int* status) {
    auto session = Commands::openSession(status);
    if (!session) return nullptr;
    std::unique_ptr<LoginPanelDriver> driver(new LoginPanelDriver(std::move(session)));
    if (driver->open()) return driver;
    // openSession() reports its own failures in *status; a panel that does not open is reported
    // here.
    if (status) *status = EXIT_FAILURE_;
    return nullptr;
}

bool LoginPanelDriver::open() {
    if (!ScreenScene::open(*session_, &LoginScene::registerWith, LoginScene::NAME)) return false;
    engine::GameObject* canvas = session_->engine().find("LoginCanvas");
    panel_ = canvas ? canvas->getComponent<LoginController>() : nullptr;
    if (!panel_) fmt::print(stderr, "quon: the account panel has no controller\n");
    return panel_ != nullptr;
}

// Read from the scene, not from the user data: an info panel under a hidden parent counts as
// logged out too.
bool LoginPanelDriver::loggedIn() const { return panel_->AccountInfoPanel && panel_->AccountInfoPanel->activeInHierarchy(); }

void LoginPanelDriver::type(const std::string& field, const std::string& text) {
    engine::GameObject* go = panel_->gameObject()->findDescendant(field);
    // A name without a matching object or input field is passed over silently.
    if (auto* input = go ? go->getComponent<engine::InputField>() : nullptr) input->type(text);
}

bool LoginPanelDriver::tap(const std::string& button) {
    engine::GameObject* go = panel_->gameObject()->findDescendant(button);
    auto* control = go ? go->getComponent<engine::Button>() : nullptr;
    if (!control || !control->click()) return false;
    // Done when the panel's path has ended and the presenter has answered its dialogs.
    auto open = [](const engine::Ref<engine::GameObject>& dialog) { return dialog && dialog->activeInHierarchy(); };
    // The wait covers both the panel's own work and the two popup dialogs, since a dialog can
    // still be open when busy() has turned false. Without a PopupController only busy() counts.
    const bool ended = session_->runUntil([this, &open] {
        PopupController* popups = PopupController::instance.get();
        return !panel_->busy() && (!popups || (!open(popups->ConfirmCancelDialog) && !open(popups->DismissableDialog)));
    });
    session_->presenter().present();  // the last message, before the command prints
    return ended;
}

std::string LoginPanelDriver::shown() const {
    if (!loggedIn()) return "Not logged in";
    const auto& user = panel_->container ? panel_->container->u : nullptr;
    return fmt::format("Logged in as {} ({} acquired routes)", panel_->EmailText ? panel_->EmailText->text() : "",
                       user ? user->routes.size() : 0u);
}

}  // namespace quoncli
