/*
 * Turns button clicks into requests to the user provider and puts the answers back into the two
 * panels and the dialogs. A typed registration fills regEmail and regToken, and its success
 * handler calls onLoginClick, which then logs in with that pair instead of the form. The social
 * path runs through onFacebookLoginClick, onSocialLogin and fetchEmail, and ends in the same
 * registration handlers. Answers arrive in callbacks that hold a Ref to the controller and test it
 * first. A path that stops early resets busy_ itself, since no later callback will.
 */
#include "app/screens/login/LoginController.h"

#include "app/route/accounts/IUserProvider.h"
#include "app/route/accounts/UserProviderFactory.h"
#include "app/shared/PopupController.h"
#include "app/state/AnalyticsManager.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/analytics/AnalyticsEvents.h"
#include "platform/l10n/Localization.h"
#include "platform/social/SocialLogin.h"

namespace {

constexpr const char* OK = "OK";

std::string translated(std::string_view term) { return platform::Localization::translate(term); }

}  // namespace

// Looks the provider up anew on each call. The result is null when the factory or its provider is
// missing, so callers test it before use.
IUserProvider* LoginController::users() {
    UserProviderFactory* factory = UserProviderFactory::Instance.get();
    IUserProvider* provider = factory ? factory->Provider() : nullptr;
    if (!provider) engine::Log::error(std::string(LOG_TAG) + "No user provider");
    return provider;
}

void LoginController::awake() {
    if (engine::GameObject* control = engine().find("GameControl")) {
        manager = control->getComponent<ApiManagement::QuonManager>();
    }
    // The answer may come after this component is gone; the Ref then tests false and the callback
    // does nothing.
    engine::Ref<LoginController> self(this);
    if (IUserProvider* provider = users()) {
        // A restored login takes the same way as a typed one, through onLoginSuccess, so it also
        // logs the LOGIN event; without a stored login the login form is shown.
        provider->attemptRestoreLogin([self](bool success) {
            if (self) self->onLoginSuccess(success);
        });
    }
}

void LoginController::showPanels(bool loggedIn) {
    if (LoginPanel) LoginPanel->setActive(!loggedIn);
    if (AccountInfoPanel) AccountInfoPanel->setActive(loggedIn);
}

void LoginController::dismissable(const std::string& text) {
    PopupController::populateDismiss(PopupType::MessageDismissable, text, OK, nullptr);
}

// False is a valid answer too: it brings up the login form without a message and still ends the
// busy state.
void LoginController::onLoginSuccess(bool success) {
    if (success) {
        AnalyticsManager::LogAppEvent(platform::AnalyticsEvents::LOGIN);
        if (EmailText && container && container->u) EmailText->setText(container->u->email);
    }
    showPanels(success);
    PopupController::cancel();
    busy_ = false;
}

void LoginController::onLoginFailed(const std::string& message) {
    // The server's message must equal a key exactly: "user not found" gives the translated
    // "error_user_not_found", while a text not in the map gives UNKNOWN_ERROR untranslated.
    const auto term = serverCodeToTranslation.find(message);
    dismissable(term == serverCodeToTranslation.end() ? std::string(UNKNOWN_ERROR) : translated(term->second));
    showPanels(false);
    busy_ = false;
}

void LoginController::loginWith(const std::string& mail, const std::string& secret) {
    IUserProvider* provider = users();
    if (!provider) {
        // No request goes out, so neither callback would ever end the busy state.
        busy_ = false;
        return;
    }
    engine::Ref<LoginController> self(this);
    // Named first: a routine argument built inside the call expression is destroyed twice by GCC 12.
    engine::Routine login = provider->attemptLogin(
        mail, secret,
        [self](const std::string& message) {
            if (self) self->onLoginFailed(message);
        },
        [self](bool success) {
            if (self) self->onLoginSuccess(success);
        });
    PopupController::awaitManual(PopupType::Indeterminate, std::move(login), nullptr);
}

void LoginController::onLoginClick() {
    busy_ = true;
    // Both halves are needed: during the social path regToken is set first and regEmail only once
    // the profile has arrived. With one of them empty the form's fields are used.
    if (!regEmail.empty() && !regToken.empty()) {
        loginWith(regEmail, regToken);
    } else {
        const bool noEmail = !email || email->text().empty();
        const bool noPassword = !password || password->text().empty();
        if (noEmail || noPassword) {
            // The e-mail is checked first, so with both fields empty the message is
            // "error_false_email".
            dismissable(translated(noEmail ? "error_false_email" : "error_false_password"));
            busy_ = false;
        } else {
            loginWith(email->text(), password->text());
        }
    }
    regEmail.clear();
    regToken.clear();
}

void LoginController::onRegisterClick() {
    const bool missing = !registrationEmail || registrationEmail->text().empty() || !registrationPassword ||
                         registrationPassword->text().empty() || !registrationPasswordConfirmation ||
                         registrationPasswordConfirmation->text().empty();
    if (missing) {
        dismissable(translated("error_false_email"));
        return;
    }
    IUserProvider* provider = users();
    // Tested before busy_ and the pair are set, so there is nothing to undo on this return.
    if (!provider) return;
    busy_ = true;
    // Stored before the request because OnRegistrationSuccess doesn't use the User it receives:
    // its login reads this pair.
    regEmail = registrationEmail->text();
    regToken = registrationPassword->text();
    engine::Ref<LoginController> self(this);
    // The two passwords aren't compared here; both go to the provider along with the e-mail.
    engine::Routine registration = provider->attemptRegistration(
        registrationEmail->text(), registrationPassword->text(), registrationPasswordConfirmation->text(), false,
        [self](const std::string& exc) {
            if (self) self->OnRegistrationFailed(exc);
        },
        [self](const User& user) {
            if (self) self->OnRegistrationSuccess(user);
        });
    PopupController::awaitManual(PopupType::Indeterminate, std::move(registration),
                                 [] { engine::Log::info("Registration complete"); });
}

void LoginController::OnRegistrationSuccess(const User&) {
    if (OnBackToIntermediary) OnBackToIntermediary->Raise();
    // The pair is still filled at this point, so this logs the new account in. busy_ stays true
    // until that login has its own answer.
    onLoginClick();
}

void LoginController::OnRegistrationFailed(const std::string& exc) {
    // Typed and social registrations both fail through here, so neither leaves its pair behind for
    // the next login click.
    forgetRegistration();
    dismissable(exc);
}

void LoginController::forgetRegistration() {
    regEmail.clear();
    regToken.clear();
    busy_ = false;
}

void LoginController::onLogoutClick() {
    engine::Ref<LoginController> self(this);
    PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel, translated("alert_loggin_out"),
                                           [self](bool confirmed) {
                                               if (!confirmed) return;
                                               // Logging out doesn't depend on the panel: it goes
                                               // ahead even if the controller is gone by the time
                                               // the user confirms, and only the panel switch needs
                                               // self.
                                               if (IUserProvider* provider = users()) provider->attemptLogout();
                                               if (self) self->showPanels(false);
                                           });
}

void LoginController::onFacebookLoginClick() {
    busy_ = true;
    engine::Ref<LoginController> self(this);
    platform::SocialLogin::sdk().logInWithReadPermissions({"public_profile", "email"},
                                                           [self](const platform::SocialLoginResult& result) {
                                                               if (self) self->onSocialLogin(result);
                                                           });
}

void LoginController::onSocialLogin(const platform::SocialLoginResult& result) {
    platform::ISocialLogin& sdk = platform::SocialLogin::sdk();
    const auto token = sdk.currentAccessToken();
    // The SDK's own state decides whether the login worked; result only supplies the text for the
    // log. The token test also guards the access to userId below.
    if (!sdk.isLoggedIn() || !token) {
        engine::Log::info(std::string(LOG_TAG) + (result.cancelled ? "Social login cancelled" : result.error));
        forgetRegistration();
        return;
    }
    // Set before the profile request, since fetchEmail reads it when the answer arrives.
    regToken = token->userId;
    engine::Ref<LoginController> self(this);
    sdk.api(PROFILE_QUERY, platform::SocialHttpMethod::Get, [self](const platform::SocialGraphResult& profile) {
        if (self) self->fetchEmail(profile);
    });
}

void LoginController::fetchEmail(const platform::SocialGraphResult& result) {
    if (!result.error.empty()) {
        engine::Log::info(std::string(LOG_TAG) + result.error);
        forgetRegistration();
        return;
    }
    const auto mail = result.resultDictionary.find("email");
    // A profile without its address (the e-mail permission refused) would register an
    // empty account name: the request failed as far as this panel is concerned.
    if (mail == result.resultDictionary.end() || mail->second.empty()) {
        engine::Log::info(std::string(LOG_TAG) + "The social profile has no e-mail address");
        forgetRegistration();
        return;
    }
    // Completes the pair, so the login that follows a successful registration finds both halves.
    regEmail = mail->second;
    engine::Log::info("Fetched user with email " + regEmail);
    IUserProvider* provider = users();
    if (!provider) {
        forgetRegistration();
        return;
    }
    engine::Ref<LoginController> self(this);
    // Shared, because the two callbacks and the waiting routine all outlive this function: a
    // callback sets the flag and forgetUnanswered reads it.
    auto answered = std::make_shared<bool>(false);
    engine::Routine registration = provider->attemptRegistration(
        regEmail, regToken, regToken, true,
        [self, answered](const std::string& exc) {
            *answered = true;
            if (self) self->OnRegistrationFailed(exc);
        },
        [self, answered](const User& user) {
            *answered = true;
            if (self) self->OnRegistrationSuccess(user);
        });
    engine::Routine watched = forgetUnanswered(self, std::move(registration), answered);
    PopupController::awaitCoroutine(PopupType::Indeterminate, std::move(watched), nullptr);
}

// Static and with its parameters by value: the coroutine keeps its own copies across the wait, and
// the controller is reached only through the tested Ref.
engine::Routine LoginController::forgetUnanswered(engine::Ref<LoginController> self, engine::Routine registration,
                                                  std::shared_ptr<bool> answered) {
    // The flag means something only once the registration has run to its end; read earlier, it
    // would be false for one still under way.
    co_await std::move(registration);
    // A social registration that failed otherwise than "exists" reports nothing.
    if (!*answered && self) self->forgetRegistration();
}
