/*
 * Exercises events with their listeners, and float references that read a constant or a shared
 * variable. The event tests attach listeners to objects of a real engine and record each call by
 * name, so order and removal show in one list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"
#include "utilities/FloatReference.h"
#include "utilities/FloatVariable.h"
#include "utilities/GameEvent.h"
#include "utilities/GameEventListener.h"

using namespace RerivavOveda::Utilities::SOArchitecture;

namespace {

class ToolkitEventTest : public ::testing::Test {
protected:
    Events::GameEventListener* listen(const std::string& name) {
        engine::GameObject* go = engine.createGameObject(name);
        // The batch stays open until the helper returns, so the event and the response are set
        // while it is still in force.
        auto batch = engine.beginAwakeBatch();
        auto* l = go->addComponent<Events::GameEventListener>();
        l->Event = event;
        l->Response.addPersistentListener([this, name] { calls.push_back(name); });
        return l;
    }

    // Declared before the engine and so destroyed after it, because the listeners' responses write
    // into this list.
    std::vector<std::string> calls;
    testsupport::TempDir dir{"quon-toolkit-events"};
    engine::Engine engine{dir.path()};
    std::shared_ptr<Events::GameEvent> event = std::make_shared<Events::GameEvent>("OnTrackingFound");
};

TEST_F(ToolkitEventTest, RaisesLastRegisteredFirstAndSurvivesSelfRemoval) {
    event->Raise();
    EXPECT_TRUE(calls.empty());
    listen("a");
    Events::GameEventListener* b = listen("b");
    listen("c");
    // Registering a listener again must not add a second entry.
    event->RegisterListener(b);
    EXPECT_EQ(event->eventListeners.size(), 3u);
    // Runs after b has recorded its name and switches b off in the middle of the raise; "a" must
    // still be reached.
    b->Response.addPersistentListener([b] { b->gameObject()->setActive(false); });
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
    calls.clear();
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "a"}));
}

TEST(ToolkitVariableTest, ReferenceReadsConstantOrVariable) {
    auto v = std::make_shared<Variables::FloatVariable>("Scale");
    v->SetValue(2.0f);
    v->ApplyChange(0.5f);
    Variables::FloatReference ref(1.0f);
    EXPECT_FLOAT_EQ(ref, 1.0f);
    ref.UseConstant = false;
    EXPECT_FLOAT_EQ(ref, 0.0f) << "no variable reads as 0";
    ref.Variable = v;
    EXPECT_FLOAT_EQ(ref.Value(), 2.5f);
    // Adds the variable's own value: 2.5 + 2.5 gives 5.
    v->ApplyChange(*v);
    EXPECT_FLOAT_EQ(ref.Value(), 5.0f);
}

}  // namespace
