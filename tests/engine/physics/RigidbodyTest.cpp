/*
 * Steps an Engine on a fixed clock of 0.1 s and checks Rigidbody motion against values worked out
 * by hand. The fixture's body helper makes one configured body per call. A test sets forces or
 * velocity, advances the engine and then reads velocity and position, so nothing moves between
 * steps.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class RigidbodyTest : public ::testing::Test {
protected:
    RigidbodyTest() : engine(device.path()) { engine.useFixedClock(0.1); }

    Rigidbody* body(bool gravity, float drag) {
        auto* b = engine.createGameObject("Body")->addComponent<Rigidbody>();
        b->setUseGravity(gravity);
        b->setDrag(drag);
        return b;
    }

    // Must stay above engine: members are built in declaration order, and engine's constructor
    // takes device.path().
    testsupport::TempDir device{"quon-rigidbody"};
    Engine engine;
};

TEST_F(RigidbodyTest, ForcesChangeTheVelocityOnceAndDragSlowsItInEachStep) {
    Rigidbody* b = body(false, 2.0f);
    b->setMass(2.0f);
    b->AddForce({0.0f, 0.0f, 4.0f});  // 2 m/s^2 for one step of 0.1 s
    engine.step();
    // v = 0.2 / (1 + 2 x 0.1), moved by v x dt.
    EXPECT_NEAR(b->velocity().z, 0.2f / 1.2f, 1e-5f);
    // The position moves by the velocity after drag: 0.2 / 1.2 x 0.1 = 0.0167, not 0.02.
    EXPECT_NEAR(b->transform().position().z, 0.2f / 1.2f * 0.1f, 1e-6f);
    engine.step();
    EXPECT_NEAR(b->velocity().z, 0.2f / 1.2f / 1.2f, 1e-5f);

    // 1 x 0.1 s = 0.1 before drag; dividing by the mass of 2 would halve it.
    b->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::Acceleration);  // mass does not count
    engine.step();
    EXPECT_NEAR(b->velocity().x, 0.1f / 1.2f, 1e-5f);
    EXPECT_EQ(b->transform().position().y, 0.0f);
}

TEST_F(RigidbodyTest, GravityPullsDownAndKinematicOrDisabledBodiesStayWhereCodePutsThem) {
    Rigidbody* falling = body(true, 0.0f);
    Rigidbody* kinematic = body(true, 0.0f);
    kinematic->setIsKinematic(true);
    Rigidbody* disabled = body(false, 0.0f);
    // If the body were stepped, ten steps at this speed would carry it to x = 1.
    disabled->setVelocity({1.0f, 0.0f, 0.0f});
    disabled->setEnabled(false);
    auto* box = falling->gameObject()->addComponent<BoxCollider>();
    engine.step(10);
    // Ten steps of 0.1 s: v = 9.81, y = -0.0981 x (1 + 2 + ... + 10).
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-4f);
    EXPECT_NEAR(falling->transform().position().y, -0.0981f * 55.0f, 1e-3f);
    // The collision world sees where the body ended.
    EXPECT_NEAR(PhysicsWorld::of(engine).boundsOf(*box).center.y, falling->transform().position().y, 1e-4f);
    EXPECT_EQ(kinematic->transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(disabled->transform().position(), glm::vec3(0.0f));
}

}  // namespace
