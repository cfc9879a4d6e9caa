/*
 * Covers what renderers share and what they own, and how their bounds are worked out. Asking a
 * renderer for its material gives it a private copy, so recolouring must not leak to other
 * renderers or to instantiated objects. Bounds are checked for a turned and scaled mesh and for
 * lines in world and local space. The last test uses a bare material to check textures stored
 * under property names.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/MeshRenderer.h"
#include "tests/support/TempDir.h"

namespace {

TEST(RendererTest, OwnMaterialIsCopiedOnceAndSharedOneStaysUntouched) {
    testsupport::TempDir dir{"quon-renderer"};
    engine::Engine engine{dir.path()};
    auto shared = std::make_shared<engine::Material>("Unlit/Color");
    auto* a = engine.createGameObject("a")->addComponent<engine::LineRenderer>();
    auto* b = engine.createGameObject("b")->addComponent<engine::LineRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);
    // The first call swaps the shared material for a private copy, so the red stays with this
    // renderer.
    a->material().setColor({1, 0, 0, 1});
    // Equal addresses mean that a further call hands back the same copy instead of making another.
    EXPECT_EQ(&a->material(), a->sharedMaterial().get()) << "copied only on the first call";
    EXPECT_EQ(a->material().shader(), "Unlit/Color");
    EXPECT_EQ(shared->color(), (engine::Color{1, 1, 1, 1})) << "the shared material is not recoloured";
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Instantiated after the source has its own material, so a copy still pointing at that one
    // would turn the source green.
    auto* copy = engine.instantiate(*a->gameObject())->getComponent<engine::LineRenderer>();
    copy->material().setColor({0, 1, 0, 1});
    EXPECT_EQ(a->material().color(), (engine::Color{1, 0, 0, 1})) << "a copy owns its own material";
}

TEST(RendererTest, BoundsFollowTheTransformAndThePoints) {
    testsupport::TempDir dir{"quon-renderer"};
    engine::Engine engine{dir.path()};
    auto* mesh = engine.createGameObject("cube")->addComponent<engine::MeshRenderer>();
    mesh->transform().setPosition({10, 0, 0});
    mesh->transform().setLocalScale({2, 2, 2});
    // The scaled cube reaches 1 from its centre. Turned by 45 degrees about y, its corner points
    // along x at a distance of sqrt(2), about 1.414, while its height is unchanged.
    mesh->transform().setEulerAngles({0, 45, 0});
    const engine::Bounds b = mesh->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f) << "a turned cube is wider";
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_EQ(mesh->sortingLayerName(), "Default");

    // Shares the cube's object, so its local points take on the scale of 2 and the position at x =
    // 10. World space points ignore both.
    auto* line = mesh->gameObject()->addComponent<engine::LineRenderer>();
    line->setPositionCount(2);
    line->setPosition(1, {0, 4, 0});
    line->setPosition(5, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->bounds().max(), glm::vec3(0, 4, 0));
    line->setUseWorldSpace(false);
    // The local height 4 times the scale of 2 gives 8.
    EXPECT_NEAR(line->bounds().max().y, 8.0f, 1e-4f) << "local points are scaled with the object";
    line->setPositionCount(0);
    // With no points left, the bounds are centred on the object itself.
    EXPECT_EQ(line->bounds().center, glm::vec3(10, 0, 0));
}

}  // namespace

namespace {

TEST(RendererTest, MaterialTexturesByPropertyNameWithMainTexAsTheMainTexture) {
    engine::Material material;
    auto picture = std::make_shared<engine::Texture>(2, 1);
    auto detail = std::make_shared<engine::Texture>(1, 1);
    material.setTexture("_MainTex", picture);
    material.setTexture("_DetailTex", detail);
    // The main texture and the "_MainTex" property are one slot, so setting or clearing the
    // property shows in both.
    EXPECT_EQ(material.mainTexture(), picture);
    EXPECT_EQ(material.getTexture("_MainTex"), picture);
    EXPECT_EQ(material.getTexture("_DetailTex"), detail);
    EXPECT_EQ(material.getTexture("_Missing"), nullptr);
    // Setting null clears a name, which then reads like one that was never set.
    material.setTexture("_DetailTex", nullptr);
    material.setTexture("_MainTex", nullptr);
    EXPECT_EQ(material.getTexture("_DetailTex"), nullptr);
    EXPECT_EQ(material.mainTexture(), nullptr) << "clearing the property releases the picture";
}

}  // namespace
