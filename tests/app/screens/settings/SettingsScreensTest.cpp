/*
 * Runs the settings components in an engine that is stepped by hand, with the popup layer built as
 * the root scene and a temporary directory as the device. The fixture tests create a component,
 * step the engine so that it can run, drive it with clicks, clock changes or permission answers,
 * and read back popups, log lines or layout. The version text test needs no engine and calls a
 * static function. Captured log lines and localization outlive a single engine, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenes/PopupLayer.h"
#include "app/screens/settings/DebugEnabler.h"
#include "app/screens/settings/InfoController.h"
#include "app/screens/settings/LandscapeUIHelper.h"
#include "app/screens/settings/LanguagePanelController.h"
#include "app/screens/settings/RequestPermissionScript.h"
#include "app/shared/PopupController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"
#include "platform/marker/MarkerRuntime.h"
#include "platform/permission/Permission.h"
#include "tests/support/TempDir.h"

namespace {

class SettingsScreensTest : public ::testing::Test {
protected:
    // Captured lines are dropped before the engine exists, so a later Log::contains sees only
    // lines of the running test. The Root builder must be registered before loadRoot asks for it
    // by name, and the step lets the new scene run once before a test touches it.
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        platform::Localization::reset();
        engine = std::make_unique<engine::Engine>(device.path());
        engine->scenes().registerBuilder("Root", [this](engine::Scene&) {
            popups = PopupLayer::build(*engine, std::make_shared<Generics::Variables::FloatVariable>());
        });
        engine->scenes().loadRoot("Root");
        engine->step();
    }
    // The engine goes first, so its objects are gone before localization is reset and echoing is
    // turned on again.
    void TearDown() override {
        engine.reset();
        platform::Localization::reset();
        engine::Log::setEcho(true);
    }

    bool questionShown() const { return popups->ConfirmCancelDialog->activeSelf(); }

    // Declared before the engine and so destroyed after it, since the engine was given its path.
    testsupport::TempDir device{"settings-screens"};
    std::unique_ptr<engine::Engine> engine;
    // Borrowed from the scene and null until the Root builder has run.
    PopupController* popups = nullptr;
};

TEST_F(SettingsScreensTest, ElevenTapsWithinTenSecondsAskToSwitchTestMode) {
    struct Case {
        int taps;
        double secondsBetween;
        bool asks;
    };
    // The clock advances after each tap, so eleven taps span ten gaps: 10 x 0.5 = 5 s falls within
    // ten seconds, 10 x 1.5 = 15 s does not. Ten taps at 0.5 s are quick enough but one short.
    for (const Case& c : {Case{11, 0.5, true}, Case{10, 0.5, false}, Case{11, 1.5, false}}) {
        auto* enabler = engine->createGameObject("Info")->addComponent<DebugEnabler>();
        engine->step();
        for (int i = 0; i < c.taps; ++i) {
            enabler->OnInfoClick();
            engine->useFixedClock(c.secondsBetween);
            engine->step();
        }
        EXPECT_EQ(questionShown(), c.asks) << c.taps << " taps " << c.secondsBetween << " s apart";
        if (c.asks) {
            // Either place is enough for the question: a captured log line or the dialog's own
            // label.
            EXPECT_TRUE(engine::Log::contains("Enable test mode?", engine::LogLevel::Info) ||
                        popups->ConfirmCancelDialog->getComponentInChildren<engine::TextLabel>(true)->text() ==
                            "Enable test mode?");
            // Confirming also has to close the dialog, because the next two cases use the same
            // popup layer and expect it hidden.
            popups->confirmButton->click();
            EXPECT_TRUE(DebugEnabler::IsEnabled());
            // Put back to 0 so that the following cases do not inherit the test mode just
            // confirmed.
            engine::Preferences::current().setInt(DebugEnabler::debugTag, 0);
        }
        // Back to the default clock, so the first step of the next case does not advance by this
        // case's interval.
        engine->useFixedClock();
    }
}

TEST(InfoControllerTest, VersionLinesReadAsTheScreenShowsThem) {
    QuonVersionInfo info;
    info.versionMajor = 2;
    info.versionMinor = 1;
    info.versionMicro = 0;
    info.versionBeta = true;
    info.buildDateTime = "2026-12-24 10:00";
    EXPECT_EQ(InfoController::VersionText(info, "3.4", "0.1.0"),
              "2.1.0-beta\n\nApplicatieversie: 3.4\nEngine versie: 0.1.0\nBuild tijdstip: 2026-12-24 10:00\n");
    info.versionMajor = 1.5f;
    info.versionBeta = false;
    EXPECT_EQ(InfoController::VersionText(info, "", "").substr(0, 7), "1.5.1.0");
}

TEST_F(SettingsScreensTest, LanguageButtonsShowTheUpperCasedNameAndSwitchTheLanguage) {
    auto container = std::make_shared<QuonContainer>();
    AppLanguage english;
    english.name = "English";
    english.translated_name = "Engels";
    english.locale = "en";
    AppLanguage german;
    german.name = "Deutsch";
    german.translated_name = "Duits en Zwitsers";
    german.locale = "de";
    container->serverApp->app_languages = {english, german};
    engine::GameObject* prefab = engine->createGameObject("LanguageButton");
    prefab->setActive(false);
    prefab->addComponent<engine::Button>();
    prefab->addComponent<engine::Image>();
    prefab->addComponent<engine::TextLabel>();
    engine::GameObject* panel = engine->createGameObject("Languages");
    // The panel stays inactive until container, parent and prefab are set, so the controller does
    // not wake with empty fields.
    panel->setActive(false);
    auto* controller = panel->addComponent<LanguagePanelController>();
    controller->container = container;
    controller->buttonsParent = panel;
    controller->buttonPrefab = prefab;
    panel->setActive(true);
    engine->step();
    ASSERT_EQ(controller->gameObjects.size(), 2u);
    // The label shows translated_name, not name, in upper case, while the log line below uses name
    // and locale. Buttons follow the order of app_languages, so index 0 is English.
    EXPECT_EQ(controller->gameObjects[1]->getComponent<engine::TextLabel>()->text(), "DUITS EN ZWITSERS");
    controller->gameObjects[0]->getComponent<engine::Button>()->click();
    EXPECT_TRUE(engine::Log::contains("Setting language to English en", engine::LogLevel::Info));
    EXPECT_EQ(platform::Localization::currentLanguageCode(), "en");
}

TEST_F(SettingsScreensTest, TheLandscapeHelperSizesToTheTurnedScreenAndKeepsItWithoutAScale) {
    engine::Screen::of(*engine).setResolution(1080, 1920);
    engine::GameObject* canvasObject = engine->createGameObject("Canvas");
    auto* canvas = canvasObject->addComponent<engine::Canvas>();
    canvasObject->addComponent<engine::RectTransform>();
    canvas->setScaleFactor(2.0f);
    engine::GameObject* element = engine->createGameObject("Landscape", &canvasObject->transform());
    auto* rect = element->addComponent<engine::RectTransform>();
    element->addComponent<LandscapeUIHelper>();
    engine->step(2);
    // The sides are swapped and divided by the scale factor: 1920 / 2 = 960 for the width and 1080
    // / 2 = 540 for the height. Each expected value lies 37.5 below that.
    EXPECT_FLOAT_EQ(rect->size().x, 922.5f);
    EXPECT_FLOAT_EQ(rect->size().y, 502.5f);
}

TEST_F(SettingsScreensTest, ADeniedCameraThenGrantedStartsTheMarkerSdkOnce) {
    platform::Permission& permission = platform::Permission::of(*engine);
    permission.setAnswer(platform::Permission::Answer::Denied);
    auto* script = engine->createGameObject("Permission")->addComponent<RequestPermissionScript>();
    int started = 0;
    // Added before the first step, so the listener is in place before the script can report a
    // start.
    script->mInvokeWHenInitialized.addListener([&] { ++started; });
    engine->step(3);
    EXPECT_FALSE(script->mVuforiaInitialized);
    // Three frames have passed since the start, yet there is one request: a denial does not make
    // the script ask again on every frame.
    EXPECT_EQ(permission.requestCount(), 1);
    permission.setAnswer(platform::Permission::Answer::Granted);
    engine->step(3);
    EXPECT_TRUE(script->mVuforiaInitialized);
    // Three frames ran after the answer changed, so a count of one here and in initializeCalls
    // shows that later frames do not start the runtime again.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(platform::MarkerRuntime::of(*engine).hasStarted());
    EXPECT_EQ(platform::MarkerRuntime::of(*engine).initializeCalls(), 1);
}

}  // namespace
