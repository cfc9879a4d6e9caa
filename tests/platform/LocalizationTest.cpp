/*
 * Checks the language lists, the terms with their texts, and the static Localization state that
 * reads from them. A source gives each language an index and stores a term's texts under it;
 * Localization asks the registered sources in order for a text in the current language. Applying a
 * language refreshes the localized elements first and then tells the listeners. A chosen language
 * can also be remembered, and is kept on the running engine's device.
 */
#include "platform/l10n/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/l10n/LanguageSource.h"
#include "tests/support/TempDir.h"

using platform::LanguageSource;
using platform::Localization;

namespace {

TEST(LanguageSourceTest, FindLanguageByNameRegionAndEnabledState) {
    LanguageSource source;
    const int dutch = source.addLanguage("Nederlands", "nl");
    const int canadian = source.addLanguage("English (Canada)", "en-CA");
    const int german = source.addLanguage("Deutsch", "de");
    source.setLanguageEnabled(german, false);

    // An exact name matches first; otherwise names are compared without their region, in round or
    // square brackets. All three other forms of English thus find the Canadian entry, while
    // "Nederland", only the beginning of a name, finds nothing.
    struct Case {
        const char* name;
        bool skipDisabled;
        int expected;
    } cases[] = {
        {"Nederlands", true, dutch},
        {"English (Canada)", true, canadian},
        {"English", true, canadian},              // only the region differs
        {"English (United Kingdom)", true, canadian},
        {"English [GB]", true, canadian},
        {"Deutsch", true, LanguageSource::NOT_FOUND},  // disabled
        {"Deutsch", false, german},
        {"Nederland", true, LanguageSource::NOT_FOUND},
        {"", true, LanguageSource::NOT_FOUND},
    };
    for (const auto& c : cases) {
        // The expectation below prints only indexes; the trace adds the name that was looked up.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(source.findLanguage(c.name, c.skipDisabled), c.expected);
    }
}

TEST(LanguageSourceTest, ExactNameWinsOverRegionMatch) {
    LanguageSource source;
    // The regional entry is added first on purpose: a search that took the first acceptable entry
    // would return it instead of the exact one.
    source.addLanguage("English (Canada)", "en-CA");
    const int plain = source.addLanguage("English", "en");
    EXPECT_EQ(source.findLanguage("English"), plain);
}

TEST(LanguageSourceTest, AddLanguageKeepsOneEnabledEntryPerName) {
    LanguageSource source;
    const int first = source.addLanguage("Nederlands", "nl");
    // While the entry is enabled, adding the same name returns its index and creates nothing.
    EXPECT_EQ(source.addLanguage("Nederlands", "nl"), first);
    // A disabled language does not block adding it anew, so that a lookup finds it afterwards.
    source.setLanguageEnabled(first, false);
    const int second = source.addLanguage("Nederlands", "nl");
    EXPECT_NE(second, first);
    // Both entries bear this name and the disabled one comes first, so the default lookup has to
    // skip disabled languages.
    EXPECT_EQ(source.findLanguage("Nederlands"), second);
}

TEST(LanguageSourceTest, TermsKeepTextsPerLanguageIndex) {
    LanguageSource source;
    const int nl = source.addLanguage("Nederlands", "nl");
    const int en = source.addLanguage("English", "en");
    EXPECT_EQ(source.findTerm("treasure_found"), nullptr);

    auto& term = source.addTerm("treasure_found");
    // The text at the higher index is set first; texts can be filled in any order.
    term.setText(en, "Found!");
    EXPECT_EQ(&source.addTerm("treasure_found"), &term);  // not added twice
    // References stay valid while many terms are added.
    for (int i = 0; i < 200; ++i) source.addTerm("t" + std::to_string(i));
    // Writes through the reference taken before the 200 additions. It would dangle if the terms
    // were moved in memory as their number grows.
    term.setText(nl, "Gevonden!");

    const auto* found = source.findTerm("treasure_found");
    ASSERT_EQ(found, &term);
    EXPECT_EQ(found->text(nl), "Gevonden!");
    EXPECT_EQ(found->text(en), "Found!");
    // Indexes past the end and below zero give an empty text instead of an error.
    EXPECT_EQ(found->text(5), "");
    EXPECT_EQ(found->text(-1), "");
    // The 200 numbered terms and treasure_found, which was asked for twice but counts once.
    EXPECT_EQ(source.termCount(), 201u);
}

class LocalizationTest : public testing::Test {
protected:
    // The state is static, so a language set in one test would still be current in the next, and
    // several tests start from none.
    void SetUp() override { Localization::reset(); }
    void TearDown() override { Localization::reset(); }
};

TEST_F(LocalizationTest, SettingALanguageAppliesAndNotifiesOnlyOnChange) {
    int applied = 0;
    std::vector<std::string> seen;
    Localization::onLanguageApplied().addListener([&] {
        ++applied;
        // Reads the code inside the notification, which shows that the new language is already in
        // place when listeners run.
        seen.push_back(Localization::currentLanguageCode());
    });

    // The language need not be loaded yet: start-up sets Dutch before any translation.
    Localization::setLanguageAndCode("Nederlands", "nl");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Localization::currentLanguage(), "Nederlands");
    EXPECT_EQ(Localization::currentLanguageCode(), "nl");
    EXPECT_EQ(Localization::rememberedLanguage(), "Nederlands");

    Localization::setLanguageAndCode("Nederlands", "nl");
    EXPECT_EQ(applied, 1);
    // The fourth argument forces a new application even though the language is the same.
    Localization::setLanguageAndCode("Nederlands", "nl", true, true);
    EXPECT_EQ(applied, 2);

    // With false as the third argument the language is applied but not remembered.
    Localization::setLanguageAndCode("English", "en", false);
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(Localization::rememberedLanguage(), "Nederlands");
    // One entry for the first call, none for the repeated one, one for the forced one and one for
    // English.
    EXPECT_EQ(seen, (std::vector<std::string>{"nl", "nl", "en"}));
}

TEST_F(LocalizationTest, TheChosenLanguageOutlivesTheProcessOnItsDevice) {
    testsupport::TempDir device{"quon-l10n"};
    {
        // The engine gives Localization a device to store the choice on. Its scope ends before the
        // reset, as when the app closes.
        engine::Engine running(device.path());
        Localization::setLanguageAndCode("English", "en");
        Localization::setLanguageAndCode("Nederlands", "nl", false);  // applied, not chosen
    }
    Localization::reset();  // the next start of the app
    EXPECT_EQ(Localization::rememberedLanguage(), "");  // no device running: nothing to read
    engine::Engine running(device.path());
    // Remembering does not apply: after a new start there is no current language, although the
    // stored choice can be read.
    EXPECT_EQ(Localization::currentLanguageCode(), "");
    EXPECT_EQ(Localization::rememberedLanguage(), "English");
    EXPECT_EQ(Localization::rememberedLanguageCode(), "en");
    // With no current language the remembered code is in effect. Once one is applied it takes
    // precedence, even if it was not remembered.
    EXPECT_EQ(Localization::languageCodeInEffect(), "en");
    Localization::setLanguageAndCode("Nederlands", "nl", false);
    EXPECT_EQ(Localization::languageCodeInEffect(), "nl");
    EXPECT_EQ(Localization::rememberedLanguage(), "English");
}

TEST_F(LocalizationTest, EmptyCodeComesFromTheSources) {
    LanguageSource source;
    source.addLanguage("Deutsch", "de");
    Localization::addSource(source);
    // An empty code is looked up by the language's name in the registered sources.
    Localization::setLanguageAndCode("Deutsch", "");
    EXPECT_EQ(Localization::currentLanguageCode(), "de");
}

TEST_F(LocalizationTest, TranslateReadsTheCurrentLanguageFromTheFirstSourceWithAText) {
    LanguageSource first;
    LanguageSource second;
    const int firstNl = first.addLanguage("Nederlands", "nl");
    first.addTerm("open_camera").setText(firstNl, "Open camera");
    first.addTerm("no_internet");  // known here, but without a Dutch text
    second.addLanguage("English", "en");
    // Dutch has index 1 here but 0 in the first source: an index is valid only within its own
    // source.
    const int secondNl = second.addLanguage("Nederlands (België)", "nl-BE");
    second.addTerm("no_internet").setText(secondNl, "Geen internet");
    second.addTerm("open_camera").setText(secondNl, "Camera openen");
    Localization::addSource(first);
    Localization::addSource(second);

    EXPECT_EQ(Localization::translate("open_camera"), "");  // no language yet
    Localization::setLanguageAndCode("Nederlands", "nl");
    EXPECT_EQ(Localization::translate("open_camera"), "Open camera");
    // The first source knows the term but has no text for it, so the search goes on. The second
    // matches although its Dutch is a regional variant.
    EXPECT_EQ(Localization::translate("no_internet"), "Geen internet");
    // tryTranslate tells a missing text apart with nullopt; translate turns the same case into an
    // empty string.
    EXPECT_EQ(Localization::tryTranslate("missing"), std::nullopt);
    EXPECT_EQ(Localization::translate("missing"), "");

    Localization::removeSource(first);
    EXPECT_EQ(Localization::translate("open_camera"), "Camera openen");
}

TEST_F(LocalizationTest, TranslationsLoadedAfterTheLanguageWasSetAreFound) {
    Localization::setLanguageAndCode("Nederlands", "nl");
    LanguageSource source;
    Localization::addSource(source);
    // The source is registered while still empty, so its languages have to be looked up when
    // translating, not when the language is set or the source added.
    const int nl = source.addLanguage("Nederlands", "nl");
    source.addTerm("treasure_found").setText(nl, "Schat gevonden");
    EXPECT_EQ(Localization::translate("treasure_found"), "Schat gevonden");
}

TEST_F(LocalizationTest, LocalizedElementsRefreshBeforeTheNotification) {
    std::vector<std::string> order;
    const auto id = Localization::addLocalizedElement([&] { order.push_back("element"); });
    Localization::onLanguageApplied().addListener([&] { order.push_back("listener"); });
    Localization::setLanguageAndCode("Nederlands", "nl");
    Localization::removeLocalizedElement(id);
    Localization::setLanguageAndCode("English", "en");
    // The first language gives "element" and then "listener". The element is removed by its id
    // before the second, which leaves only "listener".
    EXPECT_EQ(order, (std::vector<std::string>{"element", "listener", "listener"}));
}

}  // namespace
