#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerListener.h"
#include "engine/ui/MeshRenderer.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Writes "self>other:enter" lines; may act on the other side when told to.
struct Listener : ComponentOf<Listener>, TriggerListener {
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEnter;
    void onTriggerEnter(Collider& other) override {
        log->push_back(gameObject()->name() + ">" + other.gameObject()->name() + ":enter");
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override {
        log->push_back(gameObject()->name() + ">" + other.gameObject()->name() + ":exit");
    }
};

class PhysicsWorldTest : public ::testing::Test {
public:
    template <class C>
    C* make(const std::string& name, glm::vec3 at, bool trigger) {
        GameObject* go = engine.createGameObject(name);
        go->transform().setPosition(at);
        auto* c = go->addComponent<C>();
        c->setIsTrigger(trigger);
        go->addComponent<Listener>()->log = &log;
        return c;
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    testsupport::TempDir dir{"quon-physics"};
    std::vector<std::string> log;  // outlives the engine, whose end still calls back
    Engine engine{dir.path()};
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsWorldTest, ContactsBeginAndEndAfterTheStepAndBothSidesHear) {
    auto* a = make<BoxCollider>("a", {0, 0, 0}, true);
    auto* b = make<SphereCollider>("b", {5, 0, 0}, false);
    auto* solid = make<BoxCollider>("solid", {5, 0.2f, 0}, false);  // solid pairs never touch
    engine.step();
    EXPECT_TRUE(take().empty());

    b->transform().setPosition({0.9f, 0, 0});  // box half 0.5 + radius 0.5 overlap
    EXPECT_TRUE(take().empty()) << "nothing before the step";
    engine.step();
    EXPECT_EQ(take(), (Lines{"a>b:enter", "b>a:enter"}));
    engine.step();
    EXPECT_TRUE(take().empty()) << "a lasting contact is told once";

    b->transform().setPosition({1.1f, 0, 0});
    engine.step();
    EXPECT_EQ(take(), (Lines{"a>b:exit", "b>a:exit"}));

    // A jump through the other shape to far beyond it ends the contact too.
    b->transform().setPosition({0.6f, 0, 0});
    engine.step();
    EXPECT_EQ(take().size(), 2u);
    b->transform().setPosition({-40.0f, 0, 0});
    engine.step();
    EXPECT_EQ(take(), (Lines{"a>b:exit", "b>a:exit"}));
    b->transform().setPosition({1.1f, 0, 0});

    // Scale grows the shapes: a box twice as wide reaches the sphere again.
    a->transform().setLocalScale({2.5f, 1, 1});
    engine.step();
    EXPECT_EQ(take(), (Lines{"a>b:enter", "b>a:enter"}));
    EXPECT_EQ(PhysicsWorld::of(engine).contactCount(), 1u);

    // Everything moved together (a pan) keeps its contacts; one moved alone is looked at
    // again, even when a ray already saw it there.
    for (Collider* c : {static_cast<Collider*>(a), static_cast<Collider*>(b), static_cast<Collider*>(solid)}) {
        c->transform().setPosition(c->transform().position() + glm::vec3(100, 0, 7));
    }
    engine.step();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(PhysicsWorld::of(engine).contactCount(), 1u);
    b->transform().setPosition(b->transform().position() + glm::vec3(50, 0, 0));
    PhysicsWorld::of(engine).raycast(Ray({0, 50, 0}, {0, -1, 0}));
    engine.step();
    EXPECT_EQ(take(), (Lines{"a>b:exit", "b>a:exit"}));
}

TEST_F(PhysicsWorldTest, ACollidersEndTellsOnlyTheSideStillActive) {
    struct Case {
        const char* what;
        std::function<void(PhysicsWorldTest&, Collider*)> end;
    } cases[] = {
        {"disabled", [](PhysicsWorldTest&, Collider* c) { c->setEnabled(false); }},
        {"deactivated", [](PhysicsWorldTest&, Collider* c) { c->gameObject()->setActive(false); }},
        {"destroyed", [](PhysicsWorldTest& t, Collider* c) { t.engine.destroyImmediate(c->gameObject()); }},
        {"destroyed at frame end", [](PhysicsWorldTest& t, Collider* c) { t.engine.destroy(c->gameObject()); }},
    };
    int round = 0;
    for (const auto& c : cases) {
        const float x = 100.0f * static_cast<float>(++round);
        auto* a = make<BoxCollider>("a", {x, 0, 0}, true);
        auto* b = make<BoxCollider>("b", {x + 0.5f, 0, 0}, true);
        const Ref<Collider> bRef(b);
        engine.step();
        ASSERT_EQ(take().size(), 2u) << c.what;
        c.end(*this, b);
        if (std::string(c.what) == "destroyed at frame end") engine.step();
        EXPECT_EQ(take(), (Lines{"a>b:exit"})) << c.what;
        engine.step();
        EXPECT_TRUE(take().empty()) << c.what;
        EXPECT_EQ(PhysicsWorld::of(engine).contactCount(), 0u) << c.what;
        engine.destroyImmediate(a->gameObject());
        if (bRef) engine.destroyImmediate(bRef->gameObject());
        take();
    }
}

TEST_F(PhysicsWorldTest, CollidersThatGoOneAfterAnotherEndOnlyTheirOwnContacts) {
    // Four triggers all touching each other: six contacts. Colliders going between steps and
    // right after each other end exactly their own contacts, each told once to the side left.
    std::vector<Collider*> all;
    for (const char* name : {"a", "b", "c", "d"}) {
        all.push_back(make<BoxCollider>(name, {0.1f * static_cast<float>(all.size()), 0, 0}, true));
    }
    engine.step();
    take();
    PhysicsWorld& world = PhysicsWorld::of(engine);
    ASSERT_EQ(world.contactCount(), 6u);

    all[1]->setEnabled(false);
    EXPECT_EQ(take(), (Lines{"a>b:exit", "c>b:exit", "d>b:exit"}));
    EXPECT_EQ(world.contactCount(), 3u);
    all[2]->setEnabled(false);  // no step between: c's contact with b is gone already
    EXPECT_EQ(take(), (Lines{"a>c:exit", "d>c:exit"}));
    EXPECT_EQ(world.contactCount(), 1u);
    engine.step();
    EXPECT_TRUE(take().empty());

    // One back and one new, then gone again: the contacts found by the later step end.
    all[1]->setEnabled(true);
    make<BoxCollider>("e", {0.35f, 0, 0}, true);
    engine.step();
    EXPECT_EQ(world.contactCount(), 6u);
    take();
    all[0]->setEnabled(false);
    EXPECT_EQ(take(), (Lines{"b>a:exit", "d>a:exit", "e>a:exit"}));
    EXPECT_EQ(world.contactCount(), 3u);
    all[3]->setEnabled(false);
    EXPECT_EQ(take(), (Lines{"b>d:exit", "e>d:exit"}));
    EXPECT_EQ(world.contactCount(), 1u);
}

TEST_F(PhysicsWorldTest, ListenersMayEndCollidersWhileContactsAreTold) {
    // a's enter destroys c, whose contacts with a and b were found in the same step: c is
    // told nothing more, a hears the exit of what it heard, b never hears of c.
    auto* a = make<BoxCollider>("a", {0, 0, 0}, true);
    auto* b = make<BoxCollider>("b", {0.6f, 0, 0}, true);
    auto* c = make<BoxCollider>("c", {0.3f, 0, 0}, true);
    a->gameObject()->getComponent<Listener>()->onEnter = [this](Collider& other) {
        if (other.gameObject()->name() == "c") engine.destroyImmediate(other.gameObject());
    };
    engine.step();
    const Lines lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a>c:exit"), 1);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("c>"), std::string::npos) << line;
        EXPECT_NE(line, "b>c:enter");
    }
    EXPECT_EQ(PhysicsWorld::of(engine).contactCount(), 1u);  // a with b
    (void)b;
    (void)c;

    // A disabled listener hears nothing, and a collider enabled again starts afresh.
    b->gameObject()->getComponent<Listener>()->setEnabled(false);
    b->setEnabled(false);
    EXPECT_EQ(take(), (Lines{"a>b:exit"}));
    b->setEnabled(true);
    engine.step();
    EXPECT_EQ(take(), (Lines{"a>b:enter"}));
}

TEST_F(PhysicsWorldTest, RaysFindTheNearestColliderOfTheirLayers) {
    auto* near = make<BoxCollider>("near", {0, 0, 5}, false);
    auto* trigger = make<SphereCollider>("trigger", {0, 0, 3}, true);
    auto* far = make<BoxCollider>("far", {0, 0, 10}, false);
    near->setLayer(3);
    far->transform().setLocalScale({4, 4, 4});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    auto& world = PhysicsWorld::of(engine);

    struct Case {
        std::uint32_t mask;
        bool triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {PhysicsWorld::kAllLayers, true, 100, "trigger", 2.5f},
        {PhysicsWorld::kAllLayers, false, 100, "near", 4.5f},
        {1u, false, 100, "far", 8.0f},  // layer 0 only: near is on 3
        {1u << 3, false, 100, "near", 4.5f},
        {1u << 7, true, 100, nullptr, 0},
        {PhysicsWorld::kAllLayers, false, 4.0f, nullptr, 0},
    };
    for (const auto& c : cases) {
        auto hit = world.raycast(ray, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit) << c.mask;
            continue;
        }
        ASSERT_TRUE(hit) << c.mask;
        EXPECT_EQ(hit->collider->gameObject()->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3);
    }
    const auto all = world.raycastAll(ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, trigger);
    EXPECT_EQ(all[2].collider, far);

    // A ray sees what moved this frame, before any step.
    near->transform().setPosition({0, 0, 1});
    ASSERT_TRUE(world.raycast(ray, 100, PhysicsWorld::kAllLayers, false));
    EXPECT_NEAR(world.raycast(ray, 100, PhysicsWorld::kAllLayers, false)->distance, 0.5f, 1e-3);
}

TEST_F(PhysicsWorldTest, PrimitivesCarryTheirMeshBoundsAndCollider) {
    GameObject* quad = Primitives::create(engine, PrimitiveType::Quad);
    GameObject* cube = Primitives::create(engine, PrimitiveType::Cube, nullptr, "Box");
    GameObject* sphere = Primitives::create(engine, PrimitiveType::Sphere);
    EXPECT_EQ(quad->name(), "Quad");
    EXPECT_EQ(cube->name(), "Box");
    EXPECT_TRUE(quad->getComponent<MeshCollider>());
    EXPECT_TRUE(cube->getComponent<BoxCollider>());
    EXPECT_TRUE(sphere->getComponent<SphereCollider>());
    for (auto type : {PrimitiveType::Quad, PrimitiveType::Cube, PrimitiveType::Sphere}) {
        const auto mesh = Primitives::mesh(type);
        EXPECT_NEAR(mesh->bounds().max().x, 0.5f, 1e-5);
        EXPECT_NEAR(mesh->bounds().min().y, -0.5f, 1e-5);
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
        EXPECT_GT(mesh->triangleCount(), 0u);
    }
    EXPECT_EQ(quad->getComponent<MeshFilter>()->sharedMesh(), Primitives::mesh(PrimitiveType::Quad));
    cube->transform().setPosition({0, 3, 0});
    EXPECT_NEAR(cube->getComponent<MeshRenderer>()->bounds().min().y, 2.5f, 1e-5);

    // The quad lies flat as a floor, 2 m wide, 1 m down: a ray straight down hits it,
    // one beside it misses.
    quad->transform().setPosition({10, -1, 0});
    quad->transform().setEulerAngles({90, 0, 0});
    quad->transform().setLocalScale({2, 2, 2});
    auto& world = PhysicsWorld::of(engine);
    auto hit = world.raycast(Ray({10.9f, 0, 0.9f}, {0, -1, 0}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject(), quad);
    EXPECT_NEAR(hit->point.y, -1.0f, 1e-4);
    EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, 1e-4);
    EXPECT_FALSE(world.raycast(Ray({11.1f, 0, 0}, {0, -1, 0})));

    const Bounds b = sphere->getComponent<SphereCollider>()->bounds();
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4);

    // A mesh without triangles takes no part; triangles naming missing vertices are refused.
    auto empty = std::make_shared<Mesh>();
    EXPECT_FALSE(empty->setTriangles({0, 1, 2}));
    GameObject* go = engine.createGameObject("empty");
    go->transform().setPosition({50, 0, 50});
    go->addComponent<MeshCollider>()->setSharedMesh(empty);
    EXPECT_FALSE(world.raycast(Ray({50, 5, 50}, {0, -1, 0})));
    engine.step();
}

}  // namespace
