/*
 * Exercises a shared set that components join and leave as they are enabled, disabled or
 * destroyed, together with one component that switches members off and one that shows their
 * number. The fixture hands the same set to each component a test creates, so a change caused by
 * one is seen by the others. References are assigned inside an awake batch, because a component
 * uses its set as soon as it wakes. The expected vectors fix the order as well as the content:
 * members stand in the order in which they joined.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shared/Thing.h"
#include "app/shared/ThingDisabler.h"
#include "app/shared/ThingMonitor.h"
#include "app/shared/ThingRuntimeSet.h"
#include "engine/core/Engine.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TempDir.h"

using namespace Generics::Sets;

namespace {

class ThingSetTest : public ::testing::Test {
protected:
    Thing* thing(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine.createGameObject(name, parent ? &parent->transform() : nullptr);
        return addThing(go);
    }
    // The batch lasts until the function returns, so RuntimeSet is in place before the component
    // wakes and joins. Without it the component would wake with no set.
    Thing* addThing(engine::GameObject* go) {
        auto batch = engine.beginAwakeBatch();
        auto* t = go->addComponent<Thing>();
        t->RuntimeSet = set;
        return t;
    }
    ThingDisabler* disabler() {
        auto batch = engine.beginAwakeBatch();
        auto* d = engine.createGameObject("disabler")->addComponent<ThingDisabler>();
        d->Set = set;
        return d;
    }

    // The directory is declared before the engine that is built on its path, so it is created
    // first and destroyed last.
    testsupport::TempDir dir{"quon-sets"};
    engine::Engine engine{dir.path()};
    std::shared_ptr<ThingRuntimeSet> set = std::make_shared<ThingRuntimeSet>("Things");
};

TEST_F(ThingSetTest, ThingsJoinWhenEnabledAndLeaveWhenDisabled) {
    Thing* a = thing("a");
    Thing* b = thing("b");
    EXPECT_EQ(set->Items, (std::vector<Thing*>{a, b}));
    set->Add(a);
    EXPECT_EQ(set->Items.size(), 2u) << "no duplicates";

    a->setEnabled(false);
    EXPECT_EQ(set->Items, (std::vector<Thing*>{b}));
    // Enabling again appends: a was first before and now stands behind b.
    a->setEnabled(true);
    EXPECT_EQ(set->Items, (std::vector<Thing*>{b, a}));
    engine.destroy(b->gameObject());
    engine.step();
    EXPECT_EQ(set->Items, (std::vector<Thing*>{a}));
    set->Remove(b);  // not a member any more: nothing happens
    EXPECT_EQ(set->Items.size(), 1u);
}

TEST_F(ThingSetTest, DisableAllDeactivatesEveryThingAndEmptiesTheSet) {
    std::vector<Thing*> things{thing("a"), thing("b"), thing("c")};
    disabler()->DisableAll();
    EXPECT_TRUE(set->Items.empty());
    for (Thing* t : things) EXPECT_FALSE(t->gameObject()->activeSelf()) << t->gameObject()->name();
}

TEST_F(ThingSetTest, DisableAllCopesWithSeveralThingsLeavingAtOnce) {
    // Some members share one object with an earlier one, and a parent carries a child
    // that joined before it: one deactivation removes several entries, some below the
    // walk's next index.
    Thing* first = thing("first");
    engine::GameObject* parent = engine.createGameObject("parent");
    Thing* child = thing("child", parent);
    Thing* second = addThing(first->gameObject());
    Thing* parentThing = addThing(parent);
    Thing* last = thing("last");
    // Indexes 0 and 2 sit on one object, and 1 and 3 are a child and its parent. Switching off the
    // parent at index 3 therefore also takes out index 1, which shifts the later entries down.
    ASSERT_EQ(set->Items, (std::vector<Thing*>{first, child, second, parentThing, last}));

    disabler()->DisableAll();
    EXPECT_TRUE(set->Items.empty());
    for (Thing* t : {first, parentThing, last}) EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_TRUE(child->gameObject()->activeSelf()) << "it went with its parent";
}

TEST_F(ThingSetTest, DisableRandomSwitchesOffExactlyOne) {
    ThingDisabler* d = disabler();
    d->DisableRandom();  // empty set: nothing happens
    std::vector<Thing*> things{thing("a"), thing("b"), thing("c")};
    d->DisableRandom();
    EXPECT_EQ(set->Items.size(), 2u);
    int inactive = 0;
    for (Thing* t : things) inactive += t->gameObject()->activeSelf() ? 0 : 1;
    EXPECT_EQ(inactive, 1);
}

TEST_F(ThingSetTest, MonitorShowsTheCountAndFollowsChangesOnTheNextFrame) {
    engine::GameObject* go = engine.createGameObject("monitor");
    // Held by pointer so that the test can end the batch by hand, once Set and Text are assigned.
    auto batch = std::make_unique<engine::Engine::AwakeBatch>(engine.beginAwakeBatch());
    auto* label = go->addComponent<engine::TextLabel>();
    auto* monitor = go->addComponent<ThingMonitor>();
    monitor->Set = set;
    monitor->Text = label;
    batch.reset();
    EXPECT_EQ(label->text(), "There are 0 things.");
    // Waking writes the text but leaves the count at -1, which no set size can equal. The first
    // step brings it to 0.
    EXPECT_EQ(monitor->previousCount, -1);

    engine.step();
    EXPECT_EQ(monitor->previousCount, 0);
    Thing* a = thing("a");
    thing("b");
    EXPECT_EQ(label->text(), "There are 0 things.") << "not before the next frame";
    engine.step();
    EXPECT_EQ(label->text(), "There are 2 things.");
    a->gameObject()->setActive(false);
    engine.step();
    EXPECT_EQ(label->text(), "There are 1 things.");
}

}  // namespace
