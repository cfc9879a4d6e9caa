/*
 * Drives a button through a live engine to show that its listeners run when it can be used and
 * stay silent when something blocks it. The button sits below a panel carrying a canvas group, so
 * a blocker can come from the button, its parent or the group. A second test needs no engine: it
 * watches a texture's reference count through raw images.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ButtonTest, ClickRunsListenersOnlyWhenTheButtonCanBeUsed) {
    testsupport::TempDir dir{"quon-button"};
    engine::Engine engine{dir.path()};
    auto* panel = engine.createGameObject("panel");
    auto* group = panel->addComponent<engine::CanvasGroup>();
    auto* button = engine.createGameObject("ok", &panel->transform())->addComponent<engine::Button>();
    std::vector<int> calls;
    button->onClick.addPersistentListener([&] { calls.push_back(1); });
    button->onClick.addListener([&] { calls.push_back(2); });

    EXPECT_TRUE(button->click());
    EXPECT_EQ(calls, (std::vector<int>{1, 2})) << "bound listeners first";
    // Removes listener 2 but not the persistent one, which is why the cases below expect {1}.
    button->onClick.removeAllListeners();

    struct Case {
        const char* what;
        std::function<void(bool)> set;
    } blockers[] = {
        {"not interactable", [&](bool on) { button->setInteractable(!on); }},
        {"disabled", [&](bool on) { button->setEnabled(!on); }},
        {"parent inactive", [&](bool on) { panel->setActive(!on); }},
        {"group locked", [&](bool on) { group->setInteractable(!on); }},
    };
    for (const auto& b : blockers) {
        // Starting empty makes the final {1} prove two things: the blocked click ran nothing, and
        // the second ran the listener once.
        calls.clear();
        b.set(true);
        EXPECT_FALSE(button->click()) << b.what;
        b.set(false);
        EXPECT_TRUE(button->click()) << b.what;
        EXPECT_EQ(calls, (std::vector<int>{1})) << b.what;
    }
    group->setIgnoreParentGroups(true);
    group->setAlpha(2.0f);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::effectiveAlpha(*button->gameObject()), 1.0f);
}

TEST(ButtonTest, RawImageSharesItsTexture) {
    auto texture = std::make_shared<engine::Texture>(2, 2);
    std::weak_ptr<engine::Texture> watch = texture;
    {
        engine::RawImage a, b;
        a.setTexture(texture);
        b.setTexture(texture);
        // From here a and b are the sole owners, so the weak pointer reports on them alone.
        texture.reset();
        a.setTexture(nullptr);
        EXPECT_FALSE(watch.expired()) << "still shown by b";
    }
    EXPECT_TRUE(watch.expired()) << "freed with its last holder";
}

}  // namespace
