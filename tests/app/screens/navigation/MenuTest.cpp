/*
 * Runs the real menu layer over a small app record and checks what its toggles, buttons and events
 * do. build() fills a container, loads the menu as the root scene, activates it and steps the
 * engine; the tests then click and read the outcome from the log, the labels, the preferences or
 * the shared push event. The helpers reach through the logic pointer that build() sets, so build()
 * has to come first in each test. A second build() replaces the engine and with it the objects of
 * the first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/scenes/MenuLayer.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/screens/navigation/MenuPanelController.h"
#include "app/screens/tutorials/TutorialController.h"
#include "app/screens/tutorials/TutorialDisabler.h"
#include "app/shared/GameEventListener.h"
#include "app/screens/navigation/MenuLogic.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "tests/support/TempDir.h"

namespace {

// Counts captured log lines that contain the text; a line that holds it twice still counts once.
int linesWith(std::string_view text) {
    int n = 0;
    for (const auto& line : engine::Log::captured()) n += line.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The menu over an app of two themes, one of whose colour does not parse.
class MenuTest : public ::testing::Test {
protected:
    // Creates engine, app record and menu afresh, so one test can compare two apps by calling it
    // twice.
    void build(bool accountsDisabled, bool withTutorial = false) {
        engine::Log::setEcho(false);
        // The log is shared between tests; clearing it makes linesWith() count from this build on.
        engine::Log::clearCaptured();
        // Destroys the old engine before the new one opens the same directory. With the assignment
        // alone, the new engine would be constructed while the old one still existed.
        engine.reset();
        engine = std::make_unique<engine::Engine>(device.path());
        auto app = std::make_shared<QuonApp>();
        for (auto [id, name, color] : {std::tuple{1, "Havenkwartier", "#1F6FB2"}, std::tuple{2, "Duinen", "groenig"}}) {
            Theme theme;
            theme.id = id;
            theme.theme.name = name;
            theme.theme.color = color;
            app->themes.push_back(theme);
        }
        if (accountsDisabled) {
            OptionalFeature feature;
            feature.slug = std::string(OptionalFeature::DISABLED_ACCOUNTS);
            app->optional_features.push_back(feature);
        }
        if (withTutorial) app->tutorials.push_back(Tutorial{});
        container = std::make_shared<QuonContainer>();
        container->fromQuonApp(app);
        // The builder runs during loadRoot(), and that is when logic gets its value; before that
        // it is null or points into the previous engine.
        engine->scenes().registerBuilder("Root", [this](engine::Scene&) {
            logic = MenuLayer::build(*engine, container, std::make_shared<Generics::Events::GameEvent>());
        });
        engine->scenes().loadRoot("Root");
        // The menu's parent object is activated by hand here, and the two steps let the components
        // start before a test touches them.
        logic->gameObject()->transform().parent()->gameObject().setActive(true);
        engine->step(2);
    }
    void TearDown() override {
        engine.reset();
        engine::Log::setEcho(true);
    }
    // Toggles are children in the order of the themes: 0 is Havenkwartier, 1 is Duinen.
    engine::Toggle* toggle(std::size_t i) {
        return logic->toggleTransform->transform().child(i)->gameObject().getComponent<engine::Toggle>();
    }
    // The scene names raised on the shared "OnPush" event.
    std::vector<std::string>& pushes() {
        if (!pushListener_) {
            pushListener_ = engine->createGameObject("PushWatch")->addComponent<Generics::Events::GameEventListener>();
            pushListener_->Event = engine->resources().load<Generics::Events::GameEvent>(std::string(RootScene::PUSH_EVENT));
            pushListener_->StringResponse.addPersistentListener([this](const std::string& scene) { pushed_.push_back(scene); });
            // The event was assigned after the component had been added; switching the listener
            // off and on makes it enable again with its event in place.
            pushListener_->setEnabled(false);
            pushListener_->setEnabled(true);
        }
        return pushed_;
    }
    engine::Button* button(std::size_t i) {
        return logic->dropdownTransform->transform().child(i)->gameObject().getComponent<engine::Button>();
    }

    testsupport::TempDir device{"menu"};
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<QuonContainer> container;
    MenuLogic* logic = nullptr;

private:
    Generics::Events::GameEventListener* pushListener_ = nullptr;
    std::vector<std::string> pushed_;
};

TEST_F(MenuTest, ThemeTogglesSelectThemesAndTheLastOneOffSelectsAllRoutes) {
    build(false);
    ASSERT_EQ(logic->toggleTransform->transform().childCount(), 2u);
    EXPECT_TRUE(logic->accountButton->gameObject()->activeSelf());
    EXPECT_GT(button(0)->onClick.listenerCount(), 0u);
    EXPECT_EQ(button(1)->onClick.listenerCount(), 0u) << "a colour that does not parse gives no action";

    toggle(0)->click();
    EXPECT_EQ(linesWith("Changing theme selection to HAVENKWARTIER"), 1);
    // One click moves the selection: the first toggle goes off and the second on. The zero below
    // shows that this brief change is not taken for an empty selection.
    toggle(1)->click();
    EXPECT_EQ(linesWith("Changing theme selection to DUINEN"), 1);
    EXPECT_EQ(linesWith("Showing all routes"), 0) << "moving between toggles does not pass through all routes";
    // Clicking the selected toggle turns off the last one, and that is what selects all routes.
    toggle(1)->click();
    EXPECT_EQ(linesWith("Showing all routes"), 1);
}

TEST_F(MenuTest, AThemeButtonShowsItsNameInTheDropdownsLabel) {
    build(false);
    ASSERT_TRUE(button(0)->click());
    EXPECT_EQ(engine->find(std::string(MenuLayer::THEME_SELECTION))->getComponent<engine::TextLabel>()->text(), "HAVENKWARTIER");
}

TEST_F(MenuTest, TheAccountEntryAndTheRoutePanelsRequestOpenTheLoginScreen) {
    build(false);
    // Called for its side effect: the listener must exist before the first click, or that push
    // would be missed.
    pushes();
    ASSERT_TRUE(logic->accountButton->click());
    // Loads the event by its name, which yields the object the menu listens to; raising it stands
    // for the route panel's request.
    auto event = [&](std::string_view name) { return engine->resources().load<Generics::Events::GameEvent>(std::string(name)); };
    event(RouteDetailLayer::ACCOUNT_CLICK_EVENT)->Raise();
    // One "Login" comes from the entry's click and one from the raised event.
    EXPECT_EQ(pushes(), (std::vector<std::string>{"Login", "Login"}));
    event(RouteDetailLayer::MENU_TOGGLE_EVENT)->RaiseWithBoolean(true);
    EXPECT_TRUE(logic->m_Controller->_animator->getBool("ShowRouteDetails"));
}

TEST_F(MenuTest, TheTutorialEntryShowsOnlyForAnAppWithATutorialAndShowsItAgain) {
    build(false);
    // Without a tutorial the entry is still built but inactive, hence the search that includes
    // inactive objects.
    EXPECT_FALSE(engine->findObjectOfType<TutorialDisabler>(true)->gameObject()->activeSelf());
    build(false, true);
    engine::GameObject* entry = engine->find(std::string(MenuLayer::TUTORIAL_BUTTON));
    ASSERT_NE(entry, nullptr);
    // Starting from 1 makes the change visible. The read below also defaults to 1, so a key that
    // was merely deleted would fail the test.
    engine::Preferences::of(*engine).setInt(std::string(TutorialController::SHOW_TUTORIAL_KEY), 1);
    pushes();
    ASSERT_TRUE(entry->getComponent<engine::Button>()->click());
    EXPECT_EQ(engine::Preferences::of(*engine).getInt(std::string(TutorialController::SHOW_TUTORIAL_KEY), 1), 0);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"Tutorial"}));
}

TEST_F(MenuTest, DisabledAccountsHideTheAccountEntry) {
    build(true);
    EXPECT_FALSE(logic->accountButton->gameObject()->activeSelf());
}

}  // namespace
