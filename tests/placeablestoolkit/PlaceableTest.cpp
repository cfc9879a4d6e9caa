/*
 * Checks how a placeable keeps its placed state and tells of it, and how a scale component follows
 * a shared value. The first test works on a Placeable alone and looks at what survives copying,
 * unplacing and the destruction of its instance. The second steps the engine after each new value
 * before it reads the object's scale.
 */
#include "placeablestoolkit/placeables/Placeable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "tests/support/TempDir.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

struct PlaceableTest : testing::Test {
    testsupport::TempDir device{"quon-placeable"};
    engine::Engine engine{device.path()};
};

TEST_F(PlaceableTest, PlacingTellsOnPlacedAfterTheStateIsSetAndUnplacingForgetsItsListeners) {
    Placeable placeable;
    EXPECT_FALSE(placeable.IsPlaced());
    EXPECT_EQ(placeable.m_PlacementStrategy, PlacementStrategy::TapOnPlane);
    EXPECT_TRUE(placeable.m_Anchor);
    EXPECT_FLOAT_EQ(placeable.m_MinScale, 0.1f);
    EXPECT_FLOAT_EQ(placeable.m_MaxScale, 5.0f);
    engine::GameObject* instance = engine.createGameObject("Statue");
    std::vector<bool> seen;
    // Records the state during the call, so a single true proves that the flag and the instance
    // were both set before the event went out.
    placeable.OnPlaced.addListener([&] { seen.push_back(placeable.IsPlaced() && placeable.GetInstance() == instance); });
    placeable.SetPlaced(instance);
    EXPECT_EQ(seen, std::vector<bool>{true});

    const Placeable copy(placeable);
    EXPECT_TRUE(copy.IsPlaced());
    EXPECT_EQ(copy.OnPlaced.listenerCount(), 0u) << "a fresh copy starts with no listeners";

    placeable.SetNotPlaced();
    EXPECT_FALSE(placeable.IsPlaced());
    EXPECT_EQ(placeable.GetInstance(), instance) << "the instance is not forgotten";
    placeable.SetPlaced(instance);
    // Still 1 after a second SetPlaced, because SetNotPlaced dropped the listener added above.
    EXPECT_EQ(seen.size(), 1u);
    engine.destroyImmediate(instance);
    EXPECT_EQ(placeable.GetInstance(), nullptr);
}

TEST_F(PlaceableTest, ScaleFollowsTheVariableTimesTheStartingScale) {
    engine::GameObject* object = engine.createGameObject("Statue");
    object->transform().setLocalScale({1, 2, 3});
    auto* adjust = object->addComponent<ScaleAdjust>();
    adjust->SetValue(4.0f);  // no variable yet: nothing
    engine.step();
    EXPECT_EQ(object->transform().localScale(), glm::vec3(1, 2, 3));
    adjust->SetVariable(std::make_shared<ScaleAdjust::FloatVariable>());
    adjust->SetValue(2.0f);
    engine.step();
    EXPECT_EQ(adjust->m_IntialScale, glm::vec3(1, 2, 3));
    EXPECT_EQ(object->transform().localScale(), glm::vec3(2, 4, 6));
    // The factor works on the stored starting scale, not on the current one: from (2, 4, 6) a
    // value of 1 leads back to (1, 2, 3).
    adjust->SetValue(1.0f);
    engine.step();
    EXPECT_EQ(object->transform().localScale(), glm::vec3(1, 2, 3));
}

}  // namespace
