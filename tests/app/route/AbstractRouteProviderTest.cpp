/*
 * Checks the static helpers with which a route provider builds its requests and merges texts:
 * where the access token comes from, how numbered placeholders in a request format are filled,
 * which user id text goes out, and how pairs of term and text enter a language source. The
 * settings tests work on process-wide state, so they run in a fixture that resets it. The
 * remaining tests pass their input in as arguments and need no fixture.
 */
#include "app/route/providers/AbstractRouteProvider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/User.h"
#include "engine/settings/Settings.h"
#include "platform/l10n/LanguageSource.h"

namespace {

// Settings and environment variables outlive a test. They are cleared on the way in, against
// values from the shell or an earlier test, and the token and settings again on the way out, so
// that later tests in the process don't see them.
class AbstractRouteProviderSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("QUON_ROUTE_ACCESS_TOKEN");
        unsetenv("QUON_ROUTE_API_URL");
        engine::Settings::shared().clear();
    }
    void TearDown() override {
        unsetenv("QUON_ROUTE_ACCESS_TOKEN");
        engine::Settings::shared().clear();
    }
};

TEST_F(AbstractRouteProviderSettingsTest, AccessTokenIsASettingWithTheBuiltInDefault) {
    auto& settings = engine::Settings::shared();
    EXPECT_EQ(AbstractRouteProvider::accessToken(), "5ea270b7dd33b65fdd3c957c6b244f8d");
    EXPECT_EQ(settings.get("route.access_token"), "5ea270b7dd33b65fdd3c957c6b244f8d");  // listed as a default

    // Each source is added without removing the one before, so every new value proves its rank:
    // the built-in default gives way to loaded text, that to the environment variable, and that to
    // an override.
    ASSERT_TRUE(settings.loadText("[route]\naccess_token = \"0123456789abcdef0123456789abcdef\"\n", "test"));
    EXPECT_EQ(AbstractRouteProvider::accessToken(), "0123456789abcdef0123456789abcdef");
    setenv("QUON_ROUTE_ACCESS_TOKEN", "fedcba9876543210fedcba9876543210", 1);
    EXPECT_EQ(AbstractRouteProvider::accessToken(), "fedcba9876543210fedcba9876543210");
    settings.setOverride("route.access_token", "11111111111111111111111111111111");
    EXPECT_EQ(AbstractRouteProvider::accessToken(), "11111111111111111111111111111111");

    // The variable has to go as well, because it outranks the default and would hide it.
    unsetenv("QUON_ROUTE_ACCESS_TOKEN");
    settings.clear();  // the default survives a clear
    EXPECT_EQ(AbstractRouteProvider::accessToken(), "5ea270b7dd33b65fdd3c957c6b244f8d");
}

TEST_F(AbstractRouteProviderSettingsTest, RequestUrlsJoinTheBaseUrlAndTheFilledFormat) {
    EXPECT_EQ(AbstractRouteProvider::apiUrl(), "");  // no built-in server
    engine::Settings::shared().setOverride("route.api_url", "http://127.0.0.1:8080/api/v2/");
    EXPECT_EQ(AbstractRouteProvider::requestUrl(AbstractRouteProvider::API_POIS_FOR_ROUTE, "tok", 42, "nl"),
              "http://127.0.0.1:8080/api/v2/poisforroute?access_token=tok&route_id=42&locale=nl");
}

// Arguments count from zero. In the registration call "true" is number 6, while 7 and "tok" are
// numbers 4 and 5. The empty argument 3 leaves "user[username]=" in place with no value, and the
// address that is already percent-encoded is not encoded a second time.
TEST(AbstractRouteProviderTest, PlaceholdersAreFilledByNumberNotPosition) {
    // The app id comes first in the events format.
    EXPECT_EQ(AbstractRouteProvider::formatRequest(AbstractRouteProvider::API_EVENTS_FOR_APP, 7, "tok", "nl"),
              "eventsforapp?app_id=7&access_token=tok&locale=nl");
    // Placeholder 6 stands before 4 and 5.
    EXPECT_EQ(AbstractRouteProvider::formatRequest(AbstractRouteProvider::API_REGISTER, "a%40b.nl", "pw", "pw", "", 7,
                                                   "tok", "true"),
              "register?user[email]=a%40b.nl&user[password]=pw&user[password_confirmation]=pw&user[username]="
              "&user[facebook]=true&user[app_id]=7&access_token=tok");
}

// Filling the placeholders one after another over the growing text would turn the address "{2}{1}"
// into "tok3", since argument 1 is 3 and argument 2 is "tok".
TEST(AbstractRouteProviderTest, ValuesAreInsertedLiterally) {
    // A value that looks like a placeholder stays text; it cannot pull in another value.
    EXPECT_EQ(AbstractRouteProvider::formatRequest(AbstractRouteProvider::API_RESET_PASSWORD, "{2}{1}", 3, "tok"),
              "resetpassword?email={2}{1}&app_id=3&access_token=tok");
}

TEST(AbstractRouteProviderTest, UserIdText) {
    // The apps differ in two things: the closed one lists the feature that disables accounts and
    // names 99 as its default user. A null user is valid input for both.
    QuonApp open;
    QuonApp closed;
    closed.default_user = 99;
    OptionalFeature disabled;
    disabled.slug = std::string(OptionalFeature::DISABLED_ACCOUNTS);
    closed.optional_features.push_back(disabled);
    User visitor;
    visitor.userid = 5;
    User nobody;

    const struct {
        const QuonApp* app;
        const User* user;
        const char* expected;
    } cases[] = {
        {&open, &visitor, "5"},
        {&open, &nobody, ""},   // id 0 counts as no user
        {&open, nullptr, ""},
        {&closed, &visitor, "99"},  // accounts disabled: the default user, even when logged in
        {&closed, nullptr, "99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AbstractRouteProvider::userIdText(*c.app, c.user), c.expected);
    }
}

TEST(AbstractRouteProviderTest, AddDataToSourceAddsMissingTermsAndSetsOneLanguage) {
    platform::LanguageSource source;
    const int nl = source.addLanguage("Nederlands", "nl");
    const int en = source.addLanguage("English", "en");
    auto& known = source.addTerm("open_camera");
    known.setText(nl, "Camera openen");
    known.setText(en, "Open camera");

    // One known and one new term are merged for English: the first is overwritten in place, the
    // second is created with its Dutch text empty, so the source goes from one term to two.
    AbstractRouteProvider::addDataToSource(source, en, {{"open_camera", "Start camera"}, {"treasure_found", "Found"}});

    ASSERT_NE(source.findTerm("treasure_found"), nullptr);
    EXPECT_EQ(source.findTerm("treasure_found")->text(en), "Found");
    EXPECT_EQ(source.findTerm("treasure_found")->text(nl), "");
    EXPECT_EQ(source.findTerm("open_camera")->text(en), "Start camera");
    EXPECT_EQ(source.findTerm("open_camera")->text(nl), "Camera openen");  // other languages untouched
    EXPECT_EQ(source.termCount(), 2u);
}

}  // namespace
