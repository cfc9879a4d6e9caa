/*
 * Exercises an event asset and its listener components: call order, the three kinds of raise, and
 * changes to the listener list while a raise is under way. listen() creates listeners whose
 * responses append to calls, and raised() hands over that record and empties it, so each check
 * covers only what was raised since the last one. A listener joins the event's list when it is
 * enabled and leaves it when it is disabled or destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shared/AnimationEventManager.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/UnityEventRaiser.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

using Generics::Events::GameEvent;
using Generics::Events::GameEventListener;

namespace {

class GameEventTest : public ::testing::Test {
protected:
    // Each response writes "<listener>" for a plain raise, "<listener>:<flag>" for a
    // boolean one and "<listener>=<text>" for a string one.
    GameEventListener* listen(const std::string& name) {
        engine::GameObject* go = engine.createGameObject(name);
        // The batch holds back waking until the function returns, so Event is set before the
        // component registers. Without it the listener would wake with no event, the case that
        // only logs a warning.
        auto batch = engine.beginAwakeBatch();
        auto* l = go->addComponent<GameEventListener>();
        l->Event = event;
        l->Response.addPersistentListener([this, name] { calls.push_back(name); });
        l->BoolResponse.addPersistentListener([this, name](bool b) { calls.push_back(name + ":" + (b ? "true" : "false")); });
        l->StringResponse.addPersistentListener([this, name](const std::string& s) { calls.push_back(name + "=" + s); });
        return l;
    }
    std::vector<std::string> raised() {
        auto out = calls;
        calls.clear();
        return out;
    }

    // Declared first and so destroyed last, because the responses write to it for as long as the
    // engine's objects exist. dir likewise comes before the engine, which needs its path during
    // construction.
    std::vector<std::string> calls;
    testsupport::TempDir dir{"quon-events"};
    engine::Engine engine{dir.path()};
    std::shared_ptr<GameEvent> event = std::make_shared<GameEvent>("OnSomething");
};

using Calls = std::vector<std::string>;

TEST_F(GameEventTest, ListenersAreCalledLastRegisteredFirst) {
    event->Raise();
    EXPECT_TRUE(raised().empty()) << "no listeners, nothing happens";

    GameEventListener* a = listen("a");
    listen("b");
    listen("c");
    event->Raise();
    EXPECT_EQ(raised(), (Calls{"c", "b", "a"}));

    // Re-enabling moves a listener to the end of the list, so it now hears first.
    a->setEnabled(false);
    a->setEnabled(true);
    event->Raise();
    // The list went from a, b, c to b, c, a, and a raise walks it from the end.
    EXPECT_EQ(raised(), (Calls{"a", "c", "b"}));
}

TEST_F(GameEventTest, EachKindOfRaiseReachesOnlyItsResponse) {
    listen("a");
    listen("b");
    event->RaiseWithBoolean(true);
    // Comparing the whole record also proves the other responses silent: a stray plain one would
    // add a bare "b" or "a".
    EXPECT_EQ(raised(), (Calls{"b:true", "a:true"}));
    event->RaiseWithString("#FF0000");
    EXPECT_EQ(raised(), (Calls{"b=#FF0000", "a=#FF0000"}));
    event->Raise();
    EXPECT_EQ(raised(), (Calls{"b", "a"}));
}

TEST_F(GameEventTest, RegistrationKeepsOneEntryAndDisabledListenersHearNothing) {
    GameEventListener* a = listen("a");
    // The component registered itself on waking, so these are its second and third registrations.
    event->RegisterListener(a);
    event->RegisterListener(a);
    ASSERT_EQ(event->eventListeners.size(), 1u);

    a->gameObject()->setActive(false);
    EXPECT_TRUE(event->eventListeners.empty());
    event->Raise();
    EXPECT_TRUE(raised().empty());

    // Puts the listener back on the list first; otherwise the check after the destruction would
    // look at a list that was already empty.
    a->gameObject()->setActive(true);
    engine.destroyImmediate(a->gameObject());
    EXPECT_TRUE(event->eventListeners.empty()) << "a destroyed listener leaves the list";
}

TEST_F(GameEventTest, ListenerUnregisteringItselfDuringARaiseSkipsNoOne) {
    listen("a");
    GameEventListener* b = listen("b");
    listen("c");
    // b leaves the list in the middle of its own call, and a, the next in turn, must still be
    // reached. The second raise shows that b is gone.
    b->Response.addPersistentListener([b] { b->gameObject()->setActive(false); });
    event->Raise();
    EXPECT_EQ(raised(), (Calls{"c", "b", "a"}));
    event->Raise();
    EXPECT_EQ(raised(), (Calls{"c", "a"}));
}

TEST_F(GameEventTest, ListenerRemovingOthersDuringARaiseCallsNoOneTwiceOrAfterRemoval) {
    GameEventListener* a = listen("a");
    GameEventListener* b = listen("b");
    GameEventListener* c = listen("c");
    // c switches off b (not yet called) and itself; an index walk would then land on c
    // again or past the end.
    c->Response.addPersistentListener([b, c] {
        b->setEnabled(false);
        c->setEnabled(false);
    });
    event->Raise();
    // b was listed when the raise began but had left by its turn, so it is passed over. Only a is
    // still registered now.
    EXPECT_EQ(raised(), (Calls{"c", "a"}));

    // A listener that joins during a raise is heard from the next raise on.
    b->setEnabled(true);
    GameEventListener* late = nullptr;
    a->Response.addPersistentListener([&] {
        // The guard creates the newcomer on the first raise only, since a responds to each one.
        if (!late) late = listen("late");
    });
    event->Raise();
    EXPECT_EQ(raised(), (Calls{"b", "a"}));
    event->Raise();
    // The list is now a, b, late, so the newcomer is heard first.
    EXPECT_EQ(raised(), (Calls{"late", "b", "a"}));
}

TEST_F(GameEventTest, ListenerWithoutAnEventWarnsAndStaysQuiet) {
    engine::Log::clearCaptured();
    engine::GameObject* go = engine.createGameObject("lonely");
    // Without an awake batch the component wakes inside addComponent, before an event could be
    // assigned.
    go->addComponent<GameEventListener>();
    EXPECT_TRUE(engine::Log::contains("GameEventListener has no event", engine::LogLevel::Warning));
    go->setActive(false);
}

TEST_F(GameEventTest, SwappingTheEventWhileEnabledStillLeavesTheFirstOnDisable) {
    GameEventListener* a = listen("a");
    // The listener is registered with the first asset. Disabling has to remove it from that one
    // and not from the asset Event points to now, or the first would go on calling a disabled
    // listener.
    a->Event = std::make_shared<GameEvent>("Other");
    a->setEnabled(false);
    event->Raise();
    EXPECT_TRUE(raised().empty());
}

TEST_F(GameEventTest, RaiserFiresOnEveryEnableAndKeyframesRaiseAssets) {
    int enabled = 0;
    engine::GameObject* go = engine.createGameObject("raiser");
    {
        auto batch = engine.beginAwakeBatch();
        go->addComponent<Generics::Events::UnityEventRaiser>()->OnEnableEvent.addPersistentListener([&] { ++enabled; });
    }
    go->setActive(false);
    go->setActive(true);
    // One call comes from the first waking when the batch ends, with the handler already attached,
    // and one from switching the object off and on.
    EXPECT_EQ(enabled, 2);

    listen("a");
    auto* manager = go->addComponent<AnimationEventManager>();
    manager->RaiseGameEvent(event.get());
    // A null asset is ignored, so the two calls leave a single "a" in the record.
    manager->RaiseGameEvent(nullptr);
    EXPECT_EQ(raised(), (Calls{"a"}));
}

}  // namespace
