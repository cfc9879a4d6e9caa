// The account panel in its scene on the app's root scene, against the sample route server
// (in-process, fresh accounts file): restore, logins and their messages, registration and
// the automatic login after it, logout, and the social path on the stand-in's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/RootScene.h"
#include "app/screens/login/LoginController.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"
#include "platform/social/SocialLogin.h"
#include "tests/support/TempDir.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace {

constexpr const char* kBundleId = "com.havenstad.citywalks";
constexpr const char* kDemoEmail = "demo@havenstad.example";
// Holds an ampersand and an equals sign, the characters that separate form fields, so it would be
// cut short wherever a form body left them unescaped.
constexpr const char* kDemoPassword = "Haven&Kade=2027";

// One server serves the whole suite, while each test has its own device folder and engine.
// Accounts registered in one test therefore still exist on the server in the next, which is why
// the tests register different addresses.
class LoginScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto options = sampleserver::ServerOptions::bundledSample();
        options.log = [](const std::string&) {};
        server() = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        ASSERT_TRUE(server()->start(0, &error)) << error;
    }
    static void TearDownTestSuite() {
        server()->stop();
        server().reset();
    }
    // A local static gives the suite one shared server slot without a separate definition of a
    // static member. It stays empty until SetUpTestSuite fills it.
    static std::unique_ptr<sampleserver::SampleServer>& server() {
        static std::unique_ptr<sampleserver::SampleServer> instance;
        return instance;
    }

    void SetUp() override {
        // Settings are process-wide, so they are emptied first and then pointed at the running
        // server. Both have to happen before boot(), whose start-up already sends requests to that
        // address.
        engine::Settings::shared().clear();
        engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server()->routeBaseUrl());
        // Clearing the log here and not in boot() means that later log checks also cover the
        // start-up and any restart within the test.
        engine::Log::clearCaptured();
        boot();
    }
    void TearDown() override {
        platform::SocialLogin::setSdk(nullptr);
        running.reset();
        engine::Settings::shared().clear();
        platform::Localization::reset();
    }

    // The app's start-up on the root scene, then the panel's scene.
    void boot() {
        // The old engine is destroyed before a new one opens the same device folder. That folder
        // is kept, so a second boot() acts as a restart that finds the stored login. Pointers into
        // the previous engine are invalid afterwards; container and panel are set again below.
        running.reset();
        platform::Localization::reset();
        running = std::make_unique<engine::Engine>(device.path());
        running->useRealClock(false);
        running->application().setIdentifier(kBundleId);
        RootScene::load(*running);
        auto* manager = running->find(std::string(RootScene::GAME_CONTROL))->getComponent<ApiManagement::QuonManager>();
        container = manager->container;
        bool loaded = false;
        engine::GameObject* ear = running->createGameObject("Ear");
        // The listener is set up while its object is inactive and switched on only when Event and
        // Response are in place, so it wakes with both.
        ear->setActive(false);
        auto* listener = ear->addComponent<Generics::Events::GameEventListener>();
        listener->Event = manager->LoadedEvent;
        listener->Response.addListener([&loaded] { loaded = true; });
        ear->setActive(true);
        ASSERT_TRUE(running->runUntil([&] { return loaded; }, 30.0)) << "the start-up did not load";
        // The response writes to the local variable loaded, so the listener is switched off before
        // boot() returns and that variable is gone.
        ear->setActive(false);
        LoginScene::registerWith(running->scenes());
        auto opening = running->scenes().loadAsync(std::string(LoginScene::NAME));
        ASSERT_TRUE(running->runUntil([&] { return opening->isDone(); }, 5.0));
        panel = running->find("LoginCanvas")->getComponent<LoginController>();
        ASSERT_TRUE(panel);
    }

    engine::Button* button(const std::string& name) {
        engine::GameObject* go = running->find("LoginCanvas")->findDescendant(name);
        return go ? go->getComponent<engine::Button>() : nullptr;
    }
    void type(engine::Ref<engine::InputField>& field, const std::string& text) { field->setText(text); }
    // Clicks and waits until the panel's path has ended.
    void click(const std::string& name) {
        ASSERT_TRUE(button(name)) << name;
        ASSERT_TRUE(button(name)->click()) << name;
        ASSERT_TRUE(running->runUntil([&] { return !panel->busy(); }, 30.0)) << name << " did not end";
        running->step(2);
    }
    // The message dialog's text; empty when none is up. Dismisses it.
    std::string message() {
        // The text is read before the dialog is dismissed. As reading also closes it, a second
        // call returns an empty string unless a new message has come up.
        engine::GameObject* dialog = PopupController::instance->DismissableDialog.get();
        if (!dialog->activeSelf()) return {};
        std::string shown = dialog->getComponentsInChildren<engine::TextLabel>(true).at(0)->text();
        dialog->getComponentInChildren<engine::Button>()->click();
        return shown;
    }
    // Looks at both panels, so a switch that shows one without hiding the other doesn't count as
    // logged in.
    bool loggedInShown() { return panel->AccountInfoPanel->activeSelf() && !panel->LoginPanel->activeSelf(); }
    bool busyShown() { return PopupController::instance->IndeterminateDialog->activeSelf(); }
    // Goes through each line captured since SetUp, so it belongs at the end of a test, after the
    // paths that handle the secret.
    void expectNoSecretLogged(const std::string& secret) {
        for (const auto& line : engine::Log::captured()) EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
    }

    testsupport::TempDir device{"quon-login-panel"};
    std::unique_ptr<engine::Engine> running;
    std::shared_ptr<QuonContainer> container;
    LoginController* panel = nullptr;
};

TEST_F(LoginScreenTest, FormChecksServerRefusalsThenLoginRestoreAndLogout) {
    EXPECT_FALSE(loggedInShown());
    click("LoginButton");
    EXPECT_EQ(message(), "Vul een geldig e-mailadres in.") << "empty e-mail and password: the e-mail's message only";
    type(panel->email, kDemoEmail);
    click("LoginButton");
    EXPECT_EQ(message(), "Vul je wachtwoord in.");

    // The form checks pass now, so this refusal comes from the server. The busy dialog must be
    // gone afterwards, or it would cover the form.
    type(panel->password, "wrong");
    click("LoginButton");
    EXPECT_EQ(message(), "Het wachtwoord is onjuist.");
    EXPECT_FALSE(loggedInShown());
    EXPECT_FALSE(busyShown());

    // Server texts and what the panel makes of them.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"user not found", "Er is geen account met dit e-mailadres."},
        {"connectivity", "Geen internetverbinding"},
        {"timeout", "Unknown error"},
        {"Password Incorrect", "Unknown error"},
    };
    // Calls the failure handler directly, so no server has to produce these texts. Two are
    // translated and the others fall back to the general message, including the capitalised
    // wording, which isn't taken for a wrong password.
    for (const auto& [server, shown] : texts) {
        panel->onLoginFailed(server);
        EXPECT_EQ(message(), shown) << server;
    }

    // Only the password is typed again; the e-mail field still holds the address from above, so a
    // refused login must not clear it.
    type(panel->password, kDemoPassword);
    click("LoginButton");
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(loggedInShown());
    EXPECT_EQ(panel->EmailText->text(), kDemoEmail);
    EXPECT_FALSE(busyShown());
    expectNoSecretLogged(kDemoPassword);

    // The next start finds the stored login when the panel wakes.
    boot();
    EXPECT_TRUE(loggedInShown());
    EXPECT_EQ(panel->EmailText->text(), kDemoEmail);

    ASSERT_TRUE(button("LogoutButton")->click());
    engine::GameObject* question = PopupController::instance->ConfirmCancelDialog.get();
    ASSERT_TRUE(question->activeSelf());
    EXPECT_EQ(question->getComponentsInChildren<engine::TextLabel>(true).at(0)->text(),
              "Weet je zeker dat je wilt uitloggen?");
    // Cancelling must change nothing. The question is then opened a second time and confirmed, and
    // the panel switches without a step in between.
    PopupController::instance->cancelButton->click();
    EXPECT_TRUE(loggedInShown());
    ASSERT_TRUE(button("LogoutButton")->click());
    PopupController::instance->confirmButton->click();
    EXPECT_FALSE(loggedInShown());
    EXPECT_FALSE(container->u);
    // The panel already looks logged out. Only a restart on the same device folder shows that the
    // stored login was removed too.
    boot();
    EXPECT_FALSE(loggedInShown()) << "the stored login is gone";
}

TEST_F(LoginScreenTest, RegistrationLogsInWithItsPairAndARefusalForgetsIt) {
    // Shared and captured by value, because the listener belongs to the engine, which lives until
    // TearDown, after this test's locals are gone.
    auto backToMenu = std::make_shared<int>(0);
    engine::GameObject* ear = running->createGameObject("MenuEar");
    ear->setActive(false);
    auto* listener = ear->addComponent<Generics::Events::GameEventListener>();
    listener->Event = panel->OnBackToIntermediary;
    listener->Response.addListener([backToMenu] { ++*backToMenu; });
    ear->setActive(true);

    click("RegisterButton");
    EXPECT_EQ(message(), "Vul een geldig e-mailadres in.") << "an empty registration field";

    // A refused registration (the confirmation differs): the server's text, and nothing
    // of it is kept for the next login.
    type(panel->registrationEmail, "kees@havenstad.example");
    // The two passwords differ by one letter. The panel leaves that comparison to the server,
    // whose text is then shown as it came, untranslated.
    type(panel->registrationPassword, "Kade&10=Haven");
    type(panel->registrationPasswordConfirmation, "Kade&10=Havn");
    click("RegisterButton");
    EXPECT_EQ(message(), "password confirmation doesn't match");
    // These two fields hold the pair for the automatic login. If a refusal left them filled, the
    // next click on the login button could use them in place of the typed form.
    EXPECT_TRUE(panel->regEmail.empty());
    EXPECT_TRUE(panel->regToken.empty());
    click("LoginButton");
    EXPECT_EQ(message(), "Vul een geldig e-mailadres in.") << "the typed form counts, not a registration";
    EXPECT_EQ(*backToMenu, 0);

    // Only the confirmation is corrected; the other two fields still hold what was typed before
    // the refusal.
    type(panel->registrationPasswordConfirmation, "Kade&10=Haven");
    click("RegisterButton");
    EXPECT_EQ(message(), "");
    // Raised once for the successful registration and not for the refused one, where the count was
    // still 0.
    EXPECT_EQ(*backToMenu, 1);
    EXPECT_TRUE(loggedInShown()) << "logged in with the registered pair";
    EXPECT_EQ(panel->EmailText->text(), "kees@havenstad.example");
    EXPECT_TRUE(panel->regEmail.empty());
    EXPECT_TRUE(panel->regToken.empty());
    expectNoSecretLogged("Kade&10=Haven");
}

TEST_F(LoginScreenTest, SocialLoginRegistersNewAndExistingAccountsAndStopsQuietly) {
    platform::SocialLoginScript script;
    // Answers are used in order: the first click is cancelled and the second succeeds. The third
    // click below has no entry of its own and is still expected to succeed.
    script.logins = {platform::SocialLoginScript::Answer::Cancel, platform::SocialLoginScript::Answer::Success};
    script.userId = "4711000000000042";
    script.email = "zeeman@havenstad.example";
    platform::SocialLogin::device().setScript(script);

    click("SocialLoginButton");
    // A cancelled login leaves the panel as it was, with no token kept for a later attempt.
    EXPECT_FALSE(loggedInShown()) << "cancelled";
    EXPECT_TRUE(panel->regToken.empty());

    click("SocialLoginButton");  // a new account
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(loggedInShown());
    EXPECT_EQ(panel->EmailText->text(), "zeeman@havenstad.example");
    EXPECT_TRUE(engine::Log::contains("Fetched user with email zeeman@havenstad.example"));

    // The same account again: the server answers 400 (it exists) and the login follows.
    ASSERT_TRUE(button("LogoutButton")->click());
    PopupController::instance->confirmButton->click();
    click("SocialLoginButton");
    // The server's refusal of the registration is expected for a known account, so it must not
    // reach the user as a message.
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(loggedInShown());
    EXPECT_TRUE(panel->regToken.empty());

    // A profile without its e-mail (the permission refused) registers nothing.
    ASSERT_TRUE(button("LogoutButton")->click());
    PopupController::instance->confirmButton->click();
    script.email.clear();
    // Login itself succeeds here; only the address is absent from the profile. Registration needs
    // it, so the path has to end before anything is sent or kept.
    script.logins = {platform::SocialLoginScript::Answer::Success};
    platform::SocialLogin::device().setScript(script);
    click("SocialLoginButton");
    EXPECT_FALSE(loggedInShown());
    EXPECT_TRUE(panel->regEmail.empty());
    EXPECT_TRUE(panel->regToken.empty());
    EXPECT_TRUE(engine::Log::contains("The social profile has no e-mail address"));
    // A failed profile request: logged, nothing kept either.
    script.profiles = {platform::SocialLoginScript::Answer::Error};
    platform::SocialLogin::device().setScript(script);
    click("SocialLoginButton");
    EXPECT_FALSE(loggedInShown());
    EXPECT_TRUE(panel->regToken.empty());
    // The outcome on the panel is the same as for the profile without an address, so the log line
    // is what tells the two cases apart.
    EXPECT_TRUE(engine::Log::contains("Profile request failed"));
    // The provider's user id is treated like a password and must stay out of the log, while the
    // e-mail address is logged on purpose, as checked above.
    expectNoSecretLogged("4711000000000042");
}

}  // namespace
