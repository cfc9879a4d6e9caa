/*
 * Checks the component that keeps a label's text in step with a translation term. It writes the
 * text when its term is set, when a language is applied and when it is enabled again, and leaves
 * the label alone if there is no translation. The fixture registers one source with a Dutch and an
 * English text, and every test changes the language through the static Localization. A separate
 * test at the end covers a component that brings its own source.
 */
#include "platform/l10n/LocalizedText.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/LanguageSourceComponent.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"

using platform::LanguageSource;
using platform::Localization;
using platform::LocalizedText;

namespace {

class LocalizedTextTest : public testing::Test {
protected:
    LocalizedTextTest() : engine(device.path()) {
        // Clears a language left by an earlier test; the first test below depends on none being
        // applied.
        Localization::reset();
        const int nl = source.addLanguage("Nederlands", "nl");
        const int en = source.addLanguage("English", "en");
        auto& term = source.addTerm("open_camera");
        term.setText(nl, "Camera openen");
        term.setText(en, "Open camera");
        Localization::addSource(source);
    }
    // A destructor's body runs before the members go, so Localization is reset while the source
    // and the engine still exist.
    ~LocalizedTextTest() override { Localization::reset(); }

    // Makes a label without a LocalizedText, so that each test decides whether the component or
    // the language comes first. The engine keeps the object; the returned pointer is only
    // borrowed.
    engine::TextLabel* labelled(const char* shown) {
        auto* object = engine.createGameObject("Label");
        auto* label = object->addComponent<engine::TextLabel>();
        label->setText(shown);
        return label;
    }

    testsupport::TempDir device{"quon-l10n"};
    engine::Engine engine;
    LanguageSource source;
};

TEST_F(LocalizedTextTest, LabelFollowsTheTermAcrossLanguages) {
    auto* label = labelled("placeholder");
    auto* localized = label->gameObject()->addComponent<LocalizedText>();
    localized->setTerm("open_camera");
    EXPECT_EQ(label->text(), "placeholder");  // no language applied yet: left as it is

    Localization::setLanguageAndCode("Nederlands", "nl");
    EXPECT_EQ(label->text(), "Camera openen");
    Localization::setLanguageAndCode("English", "en");
    EXPECT_EQ(label->text(), "Open camera");

    localized->setTerm("missing_term");
    EXPECT_EQ(label->text(), "Open camera");  // nothing to show: the label keeps its text
}

TEST_F(LocalizedTextTest, SettingTheTermShowsTheTranslationAtOnce) {
    // The initializer upper-cases what is shown right after setting the term.
    Localization::setLanguageAndCode("Nederlands", "nl");
    auto* label = labelled("");
    // The language was applied before this component existed and does not change afterwards, so
    // the text can only come from setTerm itself.
    label->gameObject()->addComponent<LocalizedText>()->setTerm("open_camera");
    EXPECT_EQ(label->text(), "Camera openen");
}

TEST_F(LocalizedTextTest, DisabledElementsWaitAndDestroyedOnesAreForgotten) {
    Localization::setLanguageAndCode("Nederlands", "nl");
    auto* label = labelled("");
    auto* localized = label->gameObject()->addComponent<LocalizedText>();
    localized->setTerm("open_camera");

    // A disabled component misses the change to English, so the label stays Dutch. Enabling it
    // must catch up by itself, without another language change.
    localized->setEnabled(false);
    Localization::setLanguageAndCode("English", "en");
    EXPECT_EQ(label->text(), "Camera openen");
    localized->setEnabled(true);
    EXPECT_EQ(label->text(), "Open camera");

    // Destroys just the component. The label lives on, so its text can show whether anything still
    // writes to it.
    engine.destroyImmediate(localized);
    Localization::setLanguageAndCode("Nederlands", "nl");  // must not reach the destroyed one
    EXPECT_EQ(label->text(), "Open camera");
}

TEST_F(LocalizedTextTest, CopiesFollowOnTheirOwn) {
    Localization::setLanguageAndCode("Nederlands", "nl");
    auto* label = labelled("");
    label->gameObject()->addComponent<LocalizedText>()->setTerm("open_camera");
    auto* copy = engine.instantiate(*label->gameObject());
    auto* copiedLabel = copy->getComponent<engine::TextLabel>();
    ASSERT_NE(copy->getComponent<LocalizedText>(), nullptr);
    // The copy carries the term over, but also needs its own link to language changes.
    EXPECT_EQ(copy->getComponent<LocalizedText>()->term(), "open_camera");

    // The original goes before the language changes, so the copied label can only turn English
    // through its own component.
    engine.destroyImmediate(label->gameObject());
    Localization::setLanguageAndCode("English", "en");
    EXPECT_EQ(copiedLabel->text(), "Open camera");
}

TEST_F(LocalizedTextTest, ObjectWithoutALabelIsLeftAlone) {
    auto* object = engine.createGameObject("Plain");
    // Setting the term and then applying a language covers both moments at which the component
    // would look for a label.
    object->addComponent<LocalizedText>()->setTerm("open_camera");
    Localization::setLanguageAndCode("Nederlands", "nl");
    // The missing label is not created on demand either.
    EXPECT_EQ(object->getComponent<engine::TextLabel>(), nullptr);
}

}  // namespace

namespace {

TEST(LanguageSourceComponentTest, SourceIsReadWhileTheComponentExists) {
    // This test has no fixture, so it resets the static state itself, here and at its end.
    Localization::reset();
    testsupport::TempDir device{"quon-l10n"};
    engine::Engine engine(device.path());
    // The component registers its source on its own: there is no addSource call. The language and
    // term are filled in afterwards and are still found.
    auto* data = engine.createGameObject("data")->addComponent<platform::LanguageSourceComponent>();
    const int nl = data->source().addLanguage("Nederlands", "nl");
    data->source().addTerm("treasure_found").setText(nl, "Gevonden");
    Localization::setLanguageAndCode("Nederlands", "nl");
    EXPECT_EQ(Localization::translate("treasure_found"), "Gevonden");

    engine.destroyImmediate(data->gameObject());
    // The language is still Dutch, so the missing text shows that the source left together with
    // its object.
    EXPECT_EQ(Localization::tryTranslate("treasure_found"), std::nullopt);
    Localization::reset();
}

}  // namespace
