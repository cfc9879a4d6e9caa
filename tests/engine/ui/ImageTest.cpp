/*
 * Checks the values an image keeps: a fill amount forced into range, a tint and a shared sprite.
 * The fill test works on an image attached to a game object, while the sprite test uses
 * free-standing images, so copying can be tested without an engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ImageTest, FillAmountIsClampedToZeroOne) {
    testsupport::TempDir dir{"quon-image"};
    engine::Engine engine{dir.path()};
    auto* image = engine.createGameObject("bar")->addComponent<engine::Image>();
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f) << "full until told otherwise";
    // Infinity is clamped like any large number, but NaN has no order and must end at 0.
    struct Case {
        float given, kept;
    } cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        image->setFillAmount(c.given);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.kept) << c.given;
    }
}

TEST(ImageTest, SpriteCoversItsTextureAndImagesShareIt) {
    auto texture = std::make_shared<engine::Texture>(200, 100);
    auto sprite = std::make_shared<engine::Sprite>(texture);
    EXPECT_EQ(sprite->rect(), (engine::Sprite::Rect{0, 0, 200, 100}));
    EXPECT_EQ(sprite->texture(), texture);
    // Without a texture there is nothing to cover, so the rect keeps its default.
    EXPECT_EQ(engine::Sprite().rect(), (engine::Sprite::Rect{}));

    engine::Image image;
    EXPECT_EQ(image.color(), (engine::Color{1, 1, 1, 1})) << "untinted";
    image.setSprite(sprite);
    image.setColor({1, 0, 0, 0.5f});
    engine::Image copy(image);
    // Compares pointers: the copy refers to the same sprite, not to a duplicate.
    EXPECT_EQ(copy.sprite(), sprite);
    EXPECT_EQ(copy.color(), (engine::Color{1, 0, 0, 0.5f}));
}

}  // namespace
