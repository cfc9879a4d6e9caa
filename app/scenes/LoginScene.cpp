/*
 * Builds the login screen and wires it to one LoginController. The controller receives the
 * container asset, the event for going back, the input fields and the two panels, and most buttons
 * are bound to its click handlers. The login and registration fields share one panel and the
 * account view has the other, so the controller can swap between them by switching two objects.
 */
#include "app/scenes/LoginScene.h"

#include <memory>
#include <string>

#include "app/scenes/RootScene.h"
#include "app/scenes/UiElements.h"
#include "app/screens/login/LoginController.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

void LoginScene::registerWith(engine::SceneManager& scenes) { scenes.registerBuilder(std::string(NAME), &LoginScene::build); }

void LoginScene::build(engine::Scene&) {
    engine::Engine& engine = *engine::Engine::current();
    engine::GameObject* canvas = UiElements::canvas(engine, "LoginCanvas", 10);
    auto* controller = canvas->addComponent<LoginController>();
    controller->container = engine.resources().load<QuonContainer>(std::string(RootScene::CONTAINER));
    // Load first, make only when absent: the new event is added under the same name, so a later
    // load by that name gets this very object and its listeners hear what the controller raises.
    auto back = engine.resources().load<Generics::Events::GameEvent>(std::string(BACK_TO_INTERMEDIARY_EVENT));
    if (!back) {
        back = std::make_shared<Generics::Events::GameEvent>();
        engine.resources().add(std::string(BACK_TO_INTERMEDIARY_EVENT), back);
    }
    controller->OnBackToIntermediary = back;

    engine::Ref<LoginController> self(controller);
    // bind itself holds self by reference, which is fine because it is used only inside this
    // function. The inner callback outlives the function, so it must copy both self and the
    // handler pointer.
    auto bind = [&self](engine::Button* button, void (LoginController::*handler)()) {
        button->onClick.addPersistentListener([self, handler] {
            // A member function pointer needs an object: self.get() supplies it, after the test
            // that the controller still exists.
            if (self) (self.get()->*handler)();
        });
    };

    engine::GameObject* login = UiElements::stretched(engine, "LoginPanel", canvas);
    controller->LoginPanel = login;
    controller->email = UiElements::inputField(engine, "Email", login, "E-mail");
    controller->password = UiElements::inputField(engine, "Password", login, "Wachtwoord");
    bind(UiElements::button(engine, "LoginButton", login, "Inloggen"), &LoginController::onLoginClick);
    bind(UiElements::button(engine, "SocialLoginButton", login, "Inloggen met Facebook"),
         &LoginController::onFacebookLoginClick);
    controller->registrationEmail = UiElements::inputField(engine, "RegistrationEmail", login, "E-mail");
    controller->registrationPassword = UiElements::inputField(engine, "RegistrationPassword", login, "Wachtwoord");
    controller->registrationPasswordConfirmation =
        UiElements::inputField(engine, "RegistrationPasswordConfirmation", login, "Herhaal wachtwoord");
    bind(UiElements::button(engine, "RegisterButton", login, "Registreren"), &LoginController::onRegisterClick);

    engine::GameObject* account = UiElements::stretched(engine, "AccountInfoPanel", canvas);
    controller->AccountInfoPanel = account;
    controller->EmailText = UiElements::label(engine, "EmailText", account);
    bind(UiElements::button(engine, "LogoutButton", account, "Uitloggen"), &LoginController::onLogoutClick);
    controller->MyRoutesButton = UiElements::button(engine, "MyRoutesButton", account, "Mijn routes")->gameObject();
    // The login panel is left active, so the form is what shows until the controller changes it.
    account->setActive(false);
}
