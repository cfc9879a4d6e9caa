#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "platform/social/SocialGraphResult.h"
#include "platform/social/SocialLoginResult.h"

namespace ApiManagement {
class QuonManager;
}
class IUserProvider;

// The account panel of the side menu: the login form, the registration form, the social
// login button and the logged-in view with the logout button. Requests go to the user
// provider of UserProviderFactory under the busy dialog; server errors become translated
// messages. On waking it restores a stored login.
//
// A registration (typed or social) keeps its e-mail and password in regEmail / regToken
// for the login that follows it; the pair is cleared after every login attempt and
// whenever a registration or the social path ends without one, so a later typed login
// never silently sends a previous registration's credentials. Neither the password nor
// the social user id is ever logged.
class LoginController : public engine::ComponentOf<LoginController> {
public:
    static constexpr const char* LOG_TAG = "[LoginController] ";
    // What the server answers on a refused login -> the term of the message shown.
    std::map<std::string, std::string> serverCodeToTranslation = {
        {"connectivity", "error_no_network_connection"},
        {"user not found", "error_user_not_found"},
        {"password incorrect", "error_password_not_correct"},
    };
    static constexpr const char* UNKNOWN_ERROR = "Unknown error";
    static constexpr const char* PROFILE_QUERY = "/me?fields=name,email";

    // Set in the scene.
    engine::Ref<engine::InputField> email;
    engine::Ref<engine::InputField> password;
    engine::Ref<engine::InputField> registrationEmail;
    engine::Ref<engine::InputField> registrationPassword;
    engine::Ref<engine::InputField> registrationPasswordConfirmation;
    engine::Ref<engine::GameObject> LoginPanel;
    engine::Ref<engine::GameObject> AccountInfoPanel;
    engine::Ref<engine::TextLabel> EmailText;
    // Taken from "GameControl" on waking.
    engine::Ref<ApiManagement::QuonManager> manager;
    std::string regEmail;
    std::string regToken;
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> MyRoutesButton;
    std::string aToken;
    // Raised after a successful registration.
    std::shared_ptr<Generics::Events::GameEvent> OnBackToIntermediary;

    // The panel's buttons.
    void onLoginClick();
    void onRegisterClick();
    void onLogoutClick();
    void onFacebookLoginClick();

    // Results of the user provider and the social login.
    void onLoginSuccess(bool success);
    void onLoginFailed(const std::string& message);
    void OnRegistrationSuccess(const User& user);
    void OnRegistrationFailed(const std::string& exc);
    void fetchEmail(const platform::SocialGraphResult& result);

    // True from a button's click until its path has ended (a login shown or refused, a
    // registration refused, a social step failed); what a test or the terminal waits for.
    bool busy() const { return busy_; }

protected:
    void awake() override;

private:
    static IUserProvider* users();
    void loginWith(const std::string& mail, const std::string& secret);
    void showPanels(bool loggedIn);
    void dismissable(const std::string& text);
    void onSocialLogin(const platform::SocialLoginResult& result);
    // A registration or the social path ended without a login.
    void forgetRegistration();
    // Runs the social registration; when it ends without calling back, the pair is forgotten.
    static engine::Routine forgetUnanswered(engine::Ref<LoginController> self, engine::Routine registration,
                                            std::shared_ptr<bool> answered);

    bool busy_ = false;
};
