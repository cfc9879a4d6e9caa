/*
 * Forwards login, registration and password reset to UserAccounts, which does the requests. Each
 * call first builds a fresh set of inputs from the fields set on this component, so a change to
 * them takes effect at the next call.
 */
#include "app/route/accounts/OnlineUserProvider.h"

#include <utility>

UserAccounts::Inputs OnlineUserProvider::accountInputs() {
    UserAccounts::Inputs in;
    // A function and not the record itself: serverApp is read when asked for, so a record replaced
    // during the routine is seen. The captured pointer keeps the container alive.
    in.app = [source = container]() { return source ? source->serverApp : nullptr; };
    platform::LanguageSourceComponent* carrier = m_LanguageSource.get();
    // A bare pointer into the component, null when none is set; a login then fails at its reload.
    in.languageSource = carrier ? &carrier->source() : nullptr;
    in.defaultTranslation = m_DefaultTranslation;
    in.container = container;
    in.loggedInEvent = LoggedInEvent;
    in.replaceApp = [target = container](std::shared_ptr<QuonApp> app) {
        if (target) target->replaceApp(std::move(app));
    };
    // The component on which the fetch of the user's routes is started, as that outlasts the login
    // routine.
    in.owner = this;
    return in;
}

engine::Routine OnlineUserProvider::attemptLogin(std::string email, std::string password, FailedHandler failedHandler,
                                                 ResultHandler successHandler) {
    return UserAccounts::login(accountInputs(), std::move(email), std::move(password), std::move(failedHandler),
                               std::move(successHandler));
}

engine::Routine OnlineUserProvider::attemptRegistration(std::string email, std::string password,
                                                        std::string password_confirmation, bool isFacebook,
                                                        FailedHandler failedHandler, RegisteredHandler successHandler) {
    return UserAccounts::registration(accountInputs(), std::move(email), std::move(password),
                                      std::move(password_confirmation), isFacebook, std::move(failedHandler),
                                      std::move(successHandler));
}

engine::Routine OnlineUserProvider::attemptPasswordReset(std::string email, ResultHandler handler) {
    return UserAccounts::passwordReset(accountInputs(), std::move(email), std::move(handler));
}
