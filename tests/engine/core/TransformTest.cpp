/*
 * Tests the order of a transform's children and turning a transform so that its up axis points in
 * a given direction. Sibling indices are positions in the parent's child list, so removing or
 * moving one child shifts others. A root answers 0 and ignores a new index. Directions need not
 * have unit length, and a zero direction leaves the rotation as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace {

// The folder is declared first because the engine is constructed from its path and is destroyed
// before it.
struct TransformTest : ::testing::Test {
    testsupport::TempDir dir{"quon-transform"};
    engine::Engine engine{dir.path()};
};

TEST_F(TransformTest, SiblingIndexFollowsTheParentsChildren) {
    engine::GameObject* parent = engine.createGameObject("List");
    engine::GameObject* a = engine.createGameObject("A", &parent->transform());
    engine::GameObject* b = engine.createGameObject("B", &parent->transform());
    EXPECT_EQ(parent->transform().siblingIndex(), 0) << "a root";
    EXPECT_EQ(a->transform().siblingIndex(), 0);
    EXPECT_EQ(b->transform().siblingIndex(), 1);
    engine.destroyImmediate(a);
    EXPECT_EQ(b->transform().siblingIndex(), 0);
}

TEST_F(TransformTest, SetSiblingIndexMovesOneChildAndKeepsTheOthersInOrder) {
    engine::GameObject* parent = engine.createGameObject("List");
    for (const char* name : {"A", "B", "C", "D"}) engine.createGameObject(name, &parent->transform());
    auto order = [&] {
        std::string names;
        for (engine::Transform* child : parent->transform().children()) names += child->gameObject().name();
        return names;
    };
    // Each row starts from the order the previous one left. The index is the place after the move:
    // taking A out of ABCD leaves BCD, and putting it at 2 gives BCAD. Too large an index means
    // last and a negative one means first; the final row moves A to where it already is.
    const struct {
        const char* name;
        int index;
        const char* after;
    } cases[] = {{"A", 2, "BCAD"}, {"D", 0, "DBCA"}, {"C", 99, "DBAC"}, {"B", -1, "BDAC"}, {"A", 2, "BDAC"}};
    for (const auto& c : cases) {
        parent->transform().find(c.name)->setSiblingIndex(c.index);
        EXPECT_EQ(order(), c.after) << c.name << " to " << c.index;
    }
    parent->transform().setSiblingIndex(3);  // a root: nothing
    EXPECT_EQ(parent->transform().siblingIndex(), 0);
}

TEST_F(TransformTest, SetUpTurnsTheUpAxisOntoTheDirection) {
    engine::GameObject* arrow = engine.createGameObject("Arrow");
    // The arrow keeps its rotation between rows, so the second row is a full reversal of the
    // first, a case where the turning axis is not determined by the two directions.
    const glm::vec3 directions[] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}, {1, 1, 0}};
    for (const glm::vec3& direction : directions) {
        arrow->transform().setUp(direction);
        const glm::vec3 up = arrow->transform().up();
        EXPECT_NEAR(glm::length(up - glm::normalize(direction)), 0.0f, 1e-5f) << direction.x << direction.y << direction.z;
    }
    // Looking down, then up again, keeps a flat element flat (forward stays on the view axis).
    arrow->transform().setRotation(glm::quat(1, 0, 0, 0));
    arrow->transform().setUp({0, -1, 0});
    // The absolute value accepts a half turn about x, which flips forward, as well as one about z,
    // which keeps it.
    EXPECT_NEAR(std::abs(arrow->transform().forward().z), 1.0f, 1e-5f);
    const glm::quat before = arrow->transform().rotation();
    // Normalizing a zero vector would divide by zero and spread NaN into the rotation, so this
    // input has to be caught beforehand.
    arrow->transform().setUp({0, 0, 0});
    EXPECT_EQ(arrow->transform().rotation(), before) << "no direction changes nothing";
}

}  // namespace
