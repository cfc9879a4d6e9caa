/*
 * Exercises toggles, a slider, an input field and a dropdown as a user or script would, and
 * records what their events report. Each test attaches a listener that appends to a local vector,
 * then compares the whole vector, so a missing, extra or misordered event fails it. The tests also
 * separate changes that notify from silent ones, and check the text label or placeholder tied to a
 * control.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/TempDir.h"

namespace {

struct ControlsFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-controls"};
    engine::Engine engine{dir.path()};
    // Puts the component on a new game object without a parent, so controls are linked by explicit
    // setters, not by the hierarchy.
    template <class T> T* make(const char* name) { return engine.createGameObject(name)->addComponent<T>(); }
};

TEST_F(ControlsFixture, ToggleGroupKeepsOneOnAndReportsEveryChange) {
    auto* group = make<engine::ToggleGroup>("filters");
    std::vector<std::string> events;
    std::vector<engine::Toggle*> toggles;
    for (const char* name : {"walk", "bike", "car"}) {
        auto* t = make<engine::Toggle>(name);
        t->setGroup(group);
        // The name is captured by value because the loop variable is gone when the toggle fires;
        // the literal it points to lives on.
        t->onValueChanged.addListener([&events, name](bool on) { events.push_back(std::string(name) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    toggles[0]->setIsOn(true);
    toggles[1]->click();
    // The toggle being switched off reports before the clicked one reports on.
    EXPECT_EQ(events, (std::vector<std::string>{"walk+", "walk-", "bike+"}));
    EXPECT_EQ(group->activeToggles(), (std::vector<engine::Toggle*>{toggles[1]}));
    // The click is accepted, hence true, but the group keeps its last toggle on.
    EXPECT_TRUE(toggles[1]->click());
    EXPECT_TRUE(toggles[1]->isOn()) << "the group may not be all off";
    group->setAllowSwitchOff(true);
    toggles[1]->click();
    EXPECT_FALSE(group->anyTogglesOn());

    toggles[2]->gameObject()->setActive(false);  // leaves the group while inactive
    toggles[2]->setIsOn(true);
    // Would switch off any other toggle in the group. The inactive one has left it, so it stays
    // on, and it is also absent from the list checked below.
    toggles[0]->setIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    engine.destroyImmediate(toggles[0]->gameObject());
    EXPECT_EQ(group->toggles(), (std::vector<engine::Toggle*>{toggles[1]})) << "destroyed toggles drop out";
}

TEST_F(ControlsFixture, SliderClampsRoundsAndNotifiesOnlyChanges) {
    auto* slider = make<engine::Slider>("scale");
    std::vector<float> seen;
    slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    slider->setRange(1.0f, 5.0f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "clamped into the new range, silently";
    struct Case {
        float given, kept;
    } cases[] = {{3.0f, 3.0f}, {3.0f, 3.0f}, {9.0f, 5.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& c : cases) {
        slider->setValue(c.given);
        EXPECT_FLOAT_EQ(slider->value(), c.kept) << c.given;
    }
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 5.0f, 1.0f})) << "no event when the value stays";
    slider->setWholeNumbers(true);
    // The position maps to 1 + 0.6 * (5 - 1) = 3.4, kept as 3. Reading back gives (3 - 1) / 4 =
    // 0.5, not the 0.6 passed in.
    slider->setNormalizedValue(0.6f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f) << "1 + 2.4 rounds to 3";
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    slider->setInteractable(false);
    EXPECT_FALSE(slider->drag(4.0f));
}

TEST_F(ControlsFixture, InputFieldShowsTextOrPlaceholderAndCutsWholeCharacters) {
    auto* field = make<engine::InputField>("code");
    auto* shown = make<engine::TextLabel>("text");
    auto* placeholder = engine.createGameObject("placeholder");
    field->setTextComponent(shown);
    field->setPlaceholder(placeholder);
    EXPECT_TRUE(placeholder->activeSelf());
    std::vector<std::string> ended;
    field->onEndEdit.addListener([&](const std::string& t) { ended.push_back(t); });
    field->setCharacterLimit(3);
    // In UTF-8 each é takes two bytes, so a cut after three bytes would split the second one.
    EXPECT_TRUE(field->type("ééé€x"));
    EXPECT_EQ(field->text(), "ééé") << "three characters, not three bytes";
    EXPECT_EQ(shown->text(), "ééé");
    EXPECT_FALSE(placeholder->activeSelf());
    // Typing replaces the text, so an empty string clears the field and brings the placeholder
    // back.
    EXPECT_TRUE(field->type(""));
    EXPECT_TRUE(placeholder->activeSelf());
    EXPECT_EQ(ended, (std::vector<std::string>{"ééé", ""}));
}

TEST_F(ControlsFixture, DropdownCaptionFollowsTheChosenOption) {
    auto* dropdown = make<engine::Dropdown>("language");
    auto* caption = make<engine::TextLabel>("caption");
    dropdown->setCaptionText(caption);
    std::vector<int> chosen;
    dropdown->onValueChanged.addListener([&](int v) { chosen.push_back(v); });
    dropdown->addOptions(std::vector<std::string>{"Nederlands", "English", "Deutsch"});
    EXPECT_EQ(caption->text(), "Nederlands");
    EXPECT_TRUE(dropdown->choose(2));
    // Valid indices are 0 to 2. Choosing 3 is refused without an event, whereas setValue(-4) below
    // is clamped to 0 and reported.
    EXPECT_FALSE(dropdown->choose(3));
    dropdown->setValue(-4);
    EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
    dropdown->setValueWithoutNotify(1);
    EXPECT_EQ(caption->text(), "English");
    dropdown->clearOptions();
    EXPECT_EQ(caption->text(), "");
}

}  // namespace
