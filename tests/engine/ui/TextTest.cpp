/*
 * Checks three separate UI pieces without drawing anything: colour text in both directions, the
 * markup reader, and mouse presses on an object's components. The first two run tables of inputs
 * through static functions, and a label then shows the same markup with rich text on and off. The
 * press test is the one that needs an engine, since its handlers have to sit on a game object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/MouseDownHandler.h"
#include "engine/ui/MouseInput.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ColorUtilityTest, ParsesTheHtmlFormsAndNamesAndWritesUpperCase) {
    // Short forms double each digit: #F80 becomes FF8800 with alpha FF. Four digits include alpha,
    // so #FF80 is not a clipped six-digit form but FF, FF, 88, 00.
    struct Case {
        const char* text;
        bool ok;
        const char* rgba;
    } cases[] = {
        {"#FF8000", true, "FF8000FF"},  {"#ff800080", true, "FF800080"}, {"#F80", true, "FF8800FF"},
        {"#f808", true, "FF880088"},    {"Teal", true, "008080FF"},      {"grey", true, "808080FF"},
        {"FF8000", false, ""},          {"#FF80", true, "FFFF8800"},     {"#FF800", false, ""},
        {"#GG0000", false, ""},         {"", false, ""},                 {"#", false, ""},
        {"reddish", false, ""},
    };
    for (const auto& c : cases) {
        engine::Color color{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_EQ(engine::ColorUtility::tryParseHtmlString(c.text, color), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(engine::ColorUtility::toHtmlStringRGBA(color), c.rgba) << c.text;
        else EXPECT_EQ(color, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f})) << "untouched on failure: " << c.text;
    }
    // Components are clamped to 0..1 before scaling: 1.5 gives FF, -1 gives 00, and 0.5 * 255 =
    // 127.5 rounds up to 80.
    EXPECT_EQ(engine::ColorUtility::toHtmlStringRGB({1.5f, -1.0f, 0.5f, 1.0f}), "FF0080");
}

TEST(RichTextTest, ReadsKnownTagsAndShowsEverythingElse) {
    struct Case {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"<b>Haven</b> & <i>kraan</i>", "Haven & kraan"},
        {"a<br>b", "a\nb"},
        {"<color=#FF0000>rood</color>", "rood"},
        {"<color=\"red\">rood</color>", "rood"},
        {"<size=12>klein</size>", "klein"},
        {"<size=groot>x</size>", "<size=groot>x</size>"},
        {"<blink>x</blink>", "<blink>x</blink>"},
        {"<b>x</i></b>", "x</i>"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"open <b", "open <b"},
        {"<b>left open", "left open"},
    };
    // A tag vanishes only if it is known, well formed and matched. In "<b>x</i></b>" the stray
    // </i> stays as text, while a <b> that is never closed is still taken as a tag.
    for (const auto& c : cases) EXPECT_EQ(engine::RichText::plainText(c.markup), c.shown) << c.markup;

    auto runs = engine::RichText::parse("<b>a<color=#00FF00>b</color></b>c");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].color, (engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FALSE(runs[2].bold);
    // The colour is optional, so text outside a color tag has no value rather than some default.
    EXPECT_FALSE(runs[2].color.has_value());

    engine::TextLabel label;
    label.setText("<b>x</b>");
    EXPECT_EQ(label.shownText(), "x");
    label.setRichText(false);
    EXPECT_EQ(label.shownText(), "<b>x</b>");
    EXPECT_FALSE(label.runs().at(0).bold);
}

struct Pressed : engine::ComponentOf<Pressed>, engine::MouseDownHandler {
    // The counter belongs to the test and has to be set before the first press.
    int* count = nullptr;
    void onMouseDown() override { ++*count; }
};

TEST(MouseInputTest, PressReachesActiveEnabledHandlersOnly) {
    testsupport::TempDir dir{"quon-mouse"};
    engine::Engine engine{dir.path()};
    auto* go = engine.createGameObject("marker");
    int count = 0;
    auto* a = go->addComponent<Pressed>();
    auto* b = go->addComponent<Pressed>();
    a->count = b->count = &count;
    EXPECT_EQ(engine::MouseInput::pressOn(*go), 2);
    b->setEnabled(false);
    EXPECT_EQ(engine::MouseInput::pressOn(*go), 1);
    go->setActive(false);
    EXPECT_EQ(engine::MouseInput::pressOn(*go), 0);
    // The three calls returned 2, 1 and 0, so the handlers themselves must have run 3 times.
    EXPECT_EQ(count, 3);
}

}  // namespace
