/*
 * Fixes the order in which the engine calls its components back and how objects, references,
 * scenes and events behave over time. Recorder components append "label:callback" to the fixture's
 * calls vector, and the tests compare that vector after each change. Some changes act at once,
 * such as activation and destroyImmediate, while others, such as destroy and scene loading, take
 * effect during a later engine.step(). Each test gets an engine of its own on its own device
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Returns a path that does not exist yet, after clearing what an earlier run may have left there.
// The test name and process id keep tests and parallel runs apart.
std::filesystem::path freshDevice(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("quon-core-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

struct Recorder : ComponentOf<Recorder> {
    std::vector<std::string>* log = nullptr;
    std::string label;
    // Without a log the call is dropped silently, so a callback that runs before log is set shows
    // up as a missing entry in calls.
    void note(const std::string& what) const {
        if (log) log->push_back(label + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() : engine(freshDevice(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
    // The body runs before the members are destroyed, so the engine can still be asked for its
    // folder.
    ~LifecycleTest() override { std::filesystem::remove_all(engine.application().deviceFolder()); }
    Recorder* add(GameObject* go, const std::string& label) {
        // Holding the batch delays awake until this function returns. Without it awake would run
        // inside addComponent, before log and label are set, and "awake" and "enable" would go
        // unrecorded. On an active object both have run by the time the caller gets the pointer.
        auto batch = engine.beginAwakeBatch();
        auto* r = go->addComponent<Recorder>();
        r->log = &calls;
        r->label = label;
        return r;
    }
    std::vector<std::string> calls;  // outlives the engine, whose end still calls back
    Engine engine;
};

TEST_F(LifecycleTest, CallbacksRunInTheEnginesOrder) {
    GameObject* go = engine.createGameObject("a");
    add(go, "a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable"}));
    engine.step();
    engine.step();
    // Start comes once, just before the first update; the second frame adds only update and late.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late", "a:update", "a:late"}));
    calls.clear();
    engine.destroy(go);
    EXPECT_TRUE(calls.empty()) << "destroy waits for the end of the frame";
    engine.step();
    // The object marked for destruction still gets a full frame of updates; disable and destroy
    // follow after lateUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForAwakeAndDeactivationDisables) {
    GameObject* parent = engine.createGameObject("parent");
    GameObject* child = engine.createGameObject("child", &parent->transform());
    parent->setActive(false);
    // The child is active itself, but its inactive parent holds back awake as well as start and
    // update. Activating the parent then runs awake and enable inside setActive, without a step.
    add(child, "c");
    EXPECT_TRUE(calls.empty());
    engine.step();
    EXPECT_TRUE(calls.empty());
    parent->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:awake", "c:enable"}));
    calls.clear();
    parent->setActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DisabledComponentNeitherStartsNorUpdates) {
    GameObject* go = engine.createGameObject("a");
    auto* r = add(go, "a");
    r->setEnabled(false);
    engine.step();
    // Disabling before the first frame leaves start pending. It runs in the first step after the
    // component is enabled again, while awake is not repeated.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable", "a:disable"}));
    calls.clear();
    r->setEnabled(true);
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, ReferencesToDestroyedObjectsReadAsAbsent) {
    GameObject* parent = engine.createGameObject("parent");
    GameObject* child = engine.createGameObject("child", &parent->transform());
    auto* r = add(child, "c");
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Recorder> compRef(r);
    Ref<Recorder> copy = compRef;
    // Destroying the parent takes the child and its component along, so the references to all
    // three go empty in the same step, including the copied one.
    engine.destroy(parent);
    EXPECT_TRUE(childRef) << "still there until the end of the frame";
    engine.step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(engine.allObjects().empty());

    GameObject* other = engine.createGameObject("other");
    auto* r2 = add(other, "o");
    Ref<Recorder> r2Ref(r2);
    // Unlike destroy, this takes effect before it returns, so the reference and the lookup are
    // checked without a step.
    engine.destroyImmediate(r2);
    EXPECT_FALSE(r2Ref);
    EXPECT_EQ(other->getComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndAwakesAfterCopying) {
    GameObject* original = engine.createGameObject("root");
    original->setTag("Marker");
    GameObject* child = engine.createGameObject("leaf", &original->transform());
    child->transform().setLocalPosition({1, 2, 3});
    add(child, "orig");
    calls.clear();
    GameObject* copy = engine.instantiate(*original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->tag(), "Marker");
    GameObject* leaf = copy->findDescendant("leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_NE(leaf, child);
    EXPECT_EQ(leaf->transform().localPosition(), glm::vec3(1, 2, 3));
    ASSERT_NE(leaf->getComponent<Recorder>(), nullptr);
    // The copy's recorder has the original's label and writes to the same vector. Had awake run
    // before the fields were copied, log would still have been null and calls would be empty.
    EXPECT_EQ(calls, (std::vector<std::string>{"orig:awake", "orig:enable"}));
}

TEST_F(LifecycleTest, LookupsFollowTheHierarchy) {
    GameObject* root = engine.createGameObject("root");
    GameObject* a = engine.createGameObject("a", &root->transform());
    GameObject* b = engine.createGameObject("b", &root->transform());
    GameObject* mid = engine.createGameObject("mid", &a->transform());
    GameObject* deep = engine.createGameObject("target", &mid->transform());
    GameObject* shallow = engine.createGameObject("target", &b->transform());  // created after deep, found first
    (void)deep;
    // The two targets lie at different depths: root/a/mid/target and root/b/target. A depth-first
    // search would go down through a and return the deeper one.
    EXPECT_EQ(root->findDescendant("target"), shallow) << "breadth first";
    b->setActive(false);
    add(shallow, "s");
    // The lookups by type skip components on inactive objects unless true is passed; here the
    // recorder is hidden because its parent b is inactive.
    EXPECT_EQ(root->getComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(engine.findObjectOfType<Recorder>(true), nullptr);
    b->setActive(true);
    shallow->setTag("Player");
    EXPECT_EQ(engine.findWithTag("Player"), shallow);
    EXPECT_EQ(shallow->getComponentInParent<Recorder>(), shallow->getComponent<Recorder>());
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseOnRequest) {
    GameObject* parent = engine.createGameObject("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    GameObject* kept = engine.createGameObject("kept");
    kept->transform().setPosition({1, 2, 3});
    // With true the local pose is recomputed so that the world position stays (1, 2, 3). With
    // false, further down, the local position stays and the world position moves.
    kept->transform().setParent(&parent->transform(), true);
    glm::vec3 p = kept->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    GameObject* local = engine.createGameObject("local");
    local->transform().setPosition({1, 0, 0});
    local->transform().setParent(&parent->transform(), false);
    EXPECT_EQ(local->transform().localPosition(), glm::vec3(1, 0, 0));
    p = local->transform().position();
    // The parent's quarter turn about y takes local (1, 0, 0) to (0, 0, -1), and adding its
    // position (10, 0, 0) gives (10, 0, -1).
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -1, 1e-4);
}

TEST_F(LifecycleTest, ScenesLoadOnALaterFrameAndUnloadTheirObjects) {
    bool built = false;
    engine.scenes().registerBuilder("Root", [&](Scene&) { engine.createGameObject("GameControl"); });
    engine.scenes().registerBuilder("Map", [&](Scene&) {
        built = true;
        GameObject* go = engine.createGameObject("MapRoot");
        auto* r = go->addComponent<Recorder>();
        // Set after addComponent, yet in time: awake waits until the builder has returned, so
        // "map:awake" is recorded with its label.
        r->log = &calls;
        r->label = "map";
        EXPECT_TRUE(calls.empty()) << "awake only after the whole scene is built";
    });
    Scene* root = engine.scenes().loadRoot("Root");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> loaded;
    // Added after loadRoot, so the list holds only the name of the scene loaded later.
    engine.scenes().sceneLoaded.addListener([&](Scene* s) { loaded.push_back(s->name()); });
    auto op = engine.scenes().loadAsync("Map");
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(built);
    engine.step();
    ASSERT_TRUE(op->isDone());
    ASSERT_NE(op->scene(), nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{"Map"});
    EXPECT_EQ(calls.front(), "map:awake");
    GameObject* mapRoot = engine.find("MapRoot");
    ASSERT_NE(mapRoot, nullptr);
    // createGameObject is not told a scene; an object made inside a builder belongs to the scene
    // being built.
    EXPECT_EQ(mapRoot->scene(), op->scene());
    EXPECT_EQ(engine.find("GameControl")->scene(), root);

    EXPECT_EQ(engine.scenes().unloadAsync("Root"), nullptr) << "the root scene stays";
    auto unload = engine.scenes().unloadAsync("Map");
    engine.step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(engine.find("MapRoot"), nullptr);
    EXPECT_NE(engine.find("GameControl"), nullptr);

    // A name without a builder still gives an operation, and that operation finishes, so a caller
    // waiting on isDone does not hang. Only failed() tells the two outcomes apart.
    auto missing = engine.scenes().loadAsync("Nowhere");
    engine.step();
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
}

TEST_F(LifecycleTest, EventsKeepPersistentListenersOnRemoveAll) {
    Event<int> ev;
    std::vector<int> seen;
    ev.addPersistentListener([&](int v) { seen.push_back(v); });
    ListenerId selfRemoving = 0;
    // The lambda captures the id by reference, because the id is known only once addListener has
    // returned. Removing itself during invoke(1) must not disturb that call, and invoke(2) then
    // reaches only the persistent listener.
    selfRemoving = ev.addListener([&](int v) {
        seen.push_back(v * 10);
        ev.removeListener(selfRemoving);
    });
    ev.invoke(1);
    ev.invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    ev.addListener([&](int v) { seen.push_back(-v); });
    ev.removeAllListeners();
    ev.invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2, 3}));
}

}  // namespace
