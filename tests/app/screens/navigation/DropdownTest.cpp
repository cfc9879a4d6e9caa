// The menus' drop-down and its selection label.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/navigation/DropdownController.h"
#include "app/screens/navigation/DropdownSelectionSetter.h"
#include "engine/core/Engine.h"
#include "engine/ui/AnimatorController.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"

namespace {

struct DropdownTest : ::testing::Test {
    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the engine never outlives its directory.
    testsupport::TempDir dir{"quon-dropdown"};
    engine::Engine running{dir.path()};

    // A fixed clock gives each step the same length, so the states read after a step do not depend
    // on how fast the machine runs.
    void SetUp() override { running.useFixedClock(); }
    // The language set by the label test is global; resetting it here keeps it from reaching
    // whichever test runs next.
    void TearDown() override { platform::Localization::reset(); }

    // Closed at first ("Idle"), then "Open" and "Close" by their triggers.
    static std::shared_ptr<engine::AnimatorController> dropdownStates() {
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->addParameter("Open", engine::AnimatorControllerParameterType::Trigger);
        controller->addParameter("Close", engine::AnimatorControllerParameterType::Trigger);
        engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
        // Builds a transition with one condition, the named trigger being set. The 0.0f fills the
        // threshold field, for which a trigger has no use.
        auto to = [](const char* state, const char* trigger) {
            engine::AnimatorStateTransition t;
            t.destinationState = state;
            t.conditions.push_back({engine::AnimatorConditionMode::If, trigger, 0.0f});
            return t;
        };
        // Idle has no way to Close, so a Close trigger cannot move a drop-down that was never
        // opened. Once opened, it alternates between Open and Close and does not return to Idle.
        layer.states.push_back({"Idle", 0.0f, false, {to("Open", "Open")}, {}});
        layer.states.push_back({"Open", 0.0f, false, {to("Close", "Close")}, {}});
        layer.states.push_back({"Close", 0.0f, false, {to("Open", "Open")}, {}});
        return controller;
    }
};

TEST_F(DropdownTest, TheDropdownOpensClosesAndTurnsItsArrow) {
    engine::GameObject* go = running.createGameObject("Dropdown");
    auto* animator = go->addComponent<engine::Animator>();
    animator->setController(dropdownStates());
    auto* dropdown = go->addComponent<DropdownController>();
    // The arrow is a child of the drop-down and is assigned before the first step, so it is in
    // place when the component first runs.
    dropdown->arrow = running.createGameObject("Arrow", &go->transform())->addComponent<engine::Image>();
    running.step();
    auto state = [&] { return animator->getCurrentAnimatorStateInfo(0).name; };
    // The height of the arrow's up vector: 1 when upright, -1 after half a turn, which is why the
    // expectations below compare with those two values.
    auto arrowUp = [&] { return dropdown->arrow->transform().up().y; };

    dropdown->CloseIfOpen();  // not open: nothing
    running.step();
    EXPECT_EQ(state(), "Idle");
    dropdown->OnDropdownClick();  // the first click opens from the initial state
    running.step();
    EXPECT_EQ(state(), "Open");
    EXPECT_NEAR(arrowUp(), -1.0f, 1e-5f) << "an open drop-down's arrow looks up";
    dropdown->OnDropdownClick();
    running.step();
    EXPECT_EQ(state(), "Close");
    EXPECT_NEAR(arrowUp(), 1.0f, 1e-5f);
    // The third click opens again, this time from Close instead of Idle, so that CloseIfOpen now
    // has an open drop-down to close.
    dropdown->OnDropdownClick();
    running.step();
    dropdown->CloseIfOpen();
    running.step();
    EXPECT_EQ(state(), "Close");
    dropdown->SetCurrentSelectionText("FOOD");  // no label set: nothing to show it in
}

TEST_F(DropdownTest, TheSelectionLabelTranslatesOnlyTheFixedEntries) {
    platform::LanguageSource source;
    source.addLanguage("Nederlands", "nl");
    // The first entry spells out std::pair, which fixes the element type of the list; the braced
    // entries after it convert to that type.
    for (const auto& [term, text] : {std::pair{"all_routes", "Alle routes"}, {"my_routes", "Mijn routes"},
                                     {"all_retailers", "Alle winkels"}}) {
        source.addTerm(term).setText(0, text);
    }
    platform::Localization::addSource(source);
    platform::Localization::setLanguageAndCode("Nederlands", "nl", false);
    engine::GameObject* go = running.createGameObject("Selection");
    auto* label = go->addComponent<engine::TextLabel>();
    auto* setter = go->addComponent<DropdownSelectionSetter>();
    // Translated entries are shown in capitals, "Alle routes" as "ALLE ROUTES", while other text
    // passes unchanged. Each setter knows its own terms: "all_retailers" stays as given through
    // SetTextTo although a translation exists, and "my_routes" does so through SetTextToRetailers.
    const struct {
        bool retailers;
        std::string given, shown;
    } cases[] = {
        {false, "all_routes", "ALLE ROUTES"}, {false, "my_routes", "MIJN ROUTES"}, {false, "Zeehelden", "Zeehelden"},
        {false, "all_retailers", "all_retailers"}, {true, "all_retailers", "ALLE WINKELS"}, {true, "my_routes", "my_routes"},
    };
    for (const auto& c : cases) {
        if (c.retailers) setter->SetTextToRetailers(c.given);
        else setter->SetTextTo(c.given);
        EXPECT_EQ(label->text(), c.shown) << c.given;
    }
    // The source is local to this test and ends before TearDown runs, so it is taken out of the
    // global localization here.
    platform::Localization::removeSource(source);
}

}  // namespace
