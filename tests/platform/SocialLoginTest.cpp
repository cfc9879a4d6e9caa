/*
 * Drives DeviceSocialLogin with scripted answers and checks what its callbacks report. The fixture
 * gives each test its own engine and sdk, and callbacks arrive only while the engine is stepped,
 * so the helpers issue a call and then step until it has answered. A script has to be set before
 * the call it should influence. The later tests cover how a script is read from settings and how
 * the shared device instance gets its own.
 */
#include "platform/social/DeviceSocialLogin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "platform/social/SocialLogin.h"
#include "tests/support/TempDir.h"

using platform::DeviceSocialLogin;
using platform::SocialGraphResult;
using platform::SocialHttpMethod;
using platform::SocialLoginResult;
using platform::SocialLoginScript;
using Answer = platform::SocialLoginScript::Answer;

namespace {

const std::vector<std::string> READ_PERMISSIONS{"public_profile", "email"};

class SocialLoginTest : public testing::Test {
protected:
    // Members are built in the order they are declared below, not in the order written here. The
    // folder must exist before the engine takes its path, and the engine before the sdk takes the
    // engine. Destruction runs in reverse, so the sdk goes first.
    SocialLoginTest() : engine(device.path()), sdk(engine) {}

    // The script goes in before init() because it also decides whether init succeeds. The single
    // step is needed since init reports on the next frame. Changes of app visibility are collected
    // in hides, false for hidden and true for shown.
    void initialise(SocialLoginScript script = {}) {
        sdk.setScript(std::move(script));
        sdk.init([] {}, [this](bool shown) { hides.push_back(shown); });
        engine.step();
    }
    // Makes the asynchronous login look synchronous: the callback fills result while stepUntil()
    // runs frames. The result stays empty if no answer comes within the limit of 10, so callers
    // check it before reading.
    std::optional<SocialLoginResult> logIn() {
        std::optional<SocialLoginResult> result;
        sdk.logInWithReadPermissions(READ_PERMISSIONS, [&](const SocialLoginResult& r) { result = r; });
        engine.stepUntil([&] { return result.has_value(); }, 10);
        return result;
    }
    // Works like logIn(), for graph requests. The default query asks for name and email, so a test
    // that only cares about errors can call it without arguments.
    std::optional<SocialGraphResult> profile(std::string query = "/me?fields=name,email",
                                             SocialHttpMethod method = SocialHttpMethod::Get) {
        std::optional<SocialGraphResult> result;
        sdk.api(std::move(query), method, [&](const SocialGraphResult& r) { result = r; });
        engine.stepUntil([&] { return result.has_value(); }, 10);
        return result;
    }

    testsupport::TempDir device{"quon-social"};
    engine::Engine engine;
    DeviceSocialLogin sdk;
    std::vector<bool> hides;
};

TEST_F(SocialLoginTest, InitReportsOnTheNextFrameWhetherItWorked) {
    for (bool succeeds : {true, false}) {
        // Each round uses a new instance, since the outcome of the first init would otherwise
        // carry over into the second.
        DeviceSocialLogin fresh(engine);
        SocialLoginScript script;
        script.initSucceeds = succeeds;
        fresh.setScript(script);
        int completions = 0;
        // The completion callback takes no argument and runs on failure too, so only
        // isInitialized() tells the two outcomes apart. No visibility callback is given here.
        fresh.init([&] { ++completions; }, nullptr);
        EXPECT_EQ(completions, 0);
        engine.step();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(fresh.isInitialized(), succeeds);

        // Activation counts only after a successful init: the count is 1 in the first round and
        // stays 0 in the second.
        fresh.activateApp();
        EXPECT_EQ(fresh.activationCount(), succeeds ? 1 : 0);
    }
}

TEST_F(SocialLoginTest, SuccessfulLoginGivesTheTokenAndHidesTheAppMeanwhile) {
    initialise();
    SocialLoginScript script;
    script.logins = {Answer::Success};
    script.userId = "4242";
    sdk.setScript(script);

    std::optional<SocialLoginResult> result;
    std::vector<std::string> order;
    // Calling init again registers a callback that writes to the same list as the login result, so
    // the order of the two kinds of event can be compared.
    sdk.init([] {}, [&](bool shown) { order.push_back(shown ? "shown" : "hidden"); });
    engine.step();
    sdk.logInWithReadPermissions(READ_PERMISSIONS, [&](const SocialLoginResult& r) {
        order.push_back("result");
        result = r;
    });
    // The login takes two frames. The first hides the app; the second shows it again and only then
    // delivers the result, so a result handler can count on the app being visible.
    engine.step();
    EXPECT_EQ(order, std::vector<std::string>{"hidden"});
    engine.step();
    EXPECT_EQ(order, (std::vector<std::string>{"hidden", "shown", "result"}));

    ASSERT_TRUE(result && result->accessToken);
    EXPECT_EQ(result->accessToken->userId, "4242");
    EXPECT_EQ(result->accessToken->permissions, READ_PERMISSIONS);
    EXPECT_TRUE(result->error.empty());
    EXPECT_FALSE(result->cancelled);
    EXPECT_TRUE(sdk.isLoggedIn());
    EXPECT_EQ(sdk.currentAccessToken()->userId, "4242");
    EXPECT_EQ(sdk.lastPermissions(), READ_PERMISSIONS);

    // Logging out takes effect at once, with no engine step in between.
    sdk.logOut();
    EXPECT_FALSE(sdk.isLoggedIn());
}

TEST_F(SocialLoginTest, ScriptedAnswersComeOnePerAttemptAndTheLastRepeats) {
    SocialLoginScript script;
    // Three answers serve four attempts: cancel, error, success, and then success again because
    // the last entry repeats.
    script.logins = {Answer::Cancel, Answer::Error, Answer::Success};
    script.loginError = "Network unreachable";
    initialise(script);

    auto cancel = logIn();
    ASSERT_TRUE(cancel);
    // A cancel is neither a success nor an error: the flag is set and there is no token. The error
    // case below is the reverse, with a message and the flag left false.
    EXPECT_TRUE(cancel->cancelled);
    EXPECT_FALSE(cancel->accessToken);
    EXPECT_FALSE(sdk.isLoggedIn());

    auto error = logIn();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error, "Network unreachable");
    EXPECT_FALSE(error->cancelled);
    EXPECT_FALSE(sdk.isLoggedIn());

    for (int i = 0; i < 2; ++i) {
        auto success = logIn();
        ASSERT_TRUE(success);
        EXPECT_TRUE(success->accessToken);
        EXPECT_TRUE(sdk.isLoggedIn());
    }
    // Each of the four attempts adds one false and one true, giving eight entries. Cancelled and
    // failed logins therefore bring the app back just as successful ones do.
    EXPECT_EQ(hides, (std::vector<bool>{false, true, false, true, false, true, false, true}));
}

TEST_F(SocialLoginTest, ProfileRequestAnswersTheAskedFields) {
    SocialLoginScript script;
    script.logins = {Answer::Success};
    script.userId = "77";
    script.name = "Anna de Vries";
    script.email = "anna@example.com";
    initialise(script);
    // Profile requests need a logged-in user, so this login has to succeed before the fields can
    // be checked.
    ASSERT_TRUE(logIn()->accessToken);

    auto nameAndEmail = profile("/me?fields=name,email");
    ASSERT_TRUE(nameAndEmail);
    EXPECT_TRUE(nameAndEmail->error.empty());
    // Only the requested fields come back, so the id is absent here. Without a fields parameter,
    // the request below gets id and name instead.
    EXPECT_EQ(nameAndEmail->resultDictionary,
              (std::map<std::string, std::string>{{"name", "Anna de Vries"}, {"email", "anna@example.com"}}));

    auto defaults = profile("/me");
    EXPECT_EQ(defaults->resultDictionary, (std::map<std::string, std::string>{{"id", "77"}, {"name", "Anna de Vries"}}));
    // Requests are kept in the order they were made, with the query text unchanged.
    EXPECT_EQ(sdk.requests(), (std::vector<std::string>{"/me?fields=name,email", "/me"}));
}

TEST_F(SocialLoginTest, ProfileRequestErrors) {
    SocialLoginScript script;
    script.logins = {Answer::Success};
    // The script makes the first accepted profile request fail and the second succeed.
    script.profiles = {Answer::Error, Answer::Success};
    script.profileError = "Session expired";

    // Before init and before a login there is nobody to ask about.
    auto early = profile();
    EXPECT_FALSE(early->error.empty());
    initialise(script);
    auto noLogin = profile();
    EXPECT_EQ(noLogin->error, "No user is logged in");

    ASSERT_TRUE(logIn()->accessToken);
    EXPECT_EQ(profile("/me?fields=email", SocialHttpMethod::Post)->error, "Unsupported request");
    EXPECT_EQ(profile("/friends")->error, "Unsupported request");
    // The requests refused above, for want of a login or for an unsupported method or path, used
    // up no scripted answer. This call therefore still gets the first entry, Error, and the next
    // one gets Success.
    auto scripted = profile();
    EXPECT_EQ(scripted->error, "Session expired");
    EXPECT_TRUE(scripted->resultDictionary.empty());
    EXPECT_EQ(profile()->resultDictionary.at("email"), SocialLoginScript::DEFAULT_EMAIL);
}

TEST_F(SocialLoginTest, LoginBeforeInitFailsWithoutHidingTheApp) {
    // The fixture's initialise() is not called here. The attempt must still answer through its
    // callback, with an error, rather than leave the caller waiting.
    auto result = logIn();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error.empty());
    EXPECT_FALSE(sdk.isLoggedIn());
    EXPECT_TRUE(hides.empty());
}

TEST_F(SocialLoginTest, ScriptComesFromTheSettings) {
    engine::Settings settings;
    settings.setOverride("social.init=fail");
    // The space after the comma is accepted, and the order of the words becomes the order of the
    // attempts.
    settings.setOverride("social.login=error, success");
    settings.setOverride("social.profile=error");
    settings.setOverride("social.user_id=9");
    settings.setOverride("social.email=piet@example.com");
    settings.setOverride("social.login_error=Denied");
    auto script = SocialLoginScript::fromSettings(settings);
    EXPECT_FALSE(script.initSucceeds);
    EXPECT_EQ(script.logins, (std::vector<Answer>{Answer::Error, Answer::Success}));
    EXPECT_EQ(script.profiles, std::vector<Answer>{Answer::Error});
    EXPECT_EQ(script.userId, "9");
    EXPECT_EQ(script.email, "piet@example.com");
    // No name was set, so the default stands in for it.
    EXPECT_EQ(script.name, SocialLoginScript::DEFAULT_NAME);
    EXPECT_EQ(script.loginError, "Denied");

    // Captured messages are cleared first, so the warnings found below can only come from the bad
    // values that follow.
    engine::Log::clearCaptured();
    settings.setOverride("social.login=success, maybe");
    settings.setOverride("social.init=perhaps");
    auto bad = SocialLoginScript::fromSettings(settings);
    // One unknown word rejects the whole list: the valid "success" before it is dropped too, and
    // logins falls back to a single Cancel. An unknown init value falls back to succeeding. Both
    // leave a warning that names the setting.
    EXPECT_EQ(bad.logins, std::vector<Answer>{Answer::Cancel});
    EXPECT_TRUE(bad.initSucceeds);
    EXPECT_TRUE(engine::Log::contains("social.login", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::contains("social.init", engine::LogLevel::Warning));

    EXPECT_FALSE(SocialLoginScript::parseAnswers(""));
    // A trailing comma leaves an entry without a word, which makes the list invalid.
    EXPECT_FALSE(SocialLoginScript::parseAnswers("success,"));
}

TEST_F(SocialLoginTest, TheEnginesDeviceSdkFollowsTheSharedSettings) {
    // The override must be in place before device() is called. Clearing the shared settings
    // straight afterwards keeps it from reaching other tests, and the script still holds Success,
    // so it does not follow later changes.
    engine::Settings::shared().setOverride("social.login=success");
    DeviceSocialLogin& shared = platform::SocialLogin::device();
    engine::Settings::shared().clear();
    EXPECT_EQ(&platform::SocialLogin::sdk(), &shared);
    EXPECT_EQ(shared.script().logins, std::vector<Answer>{Answer::Success});
}

}  // namespace
