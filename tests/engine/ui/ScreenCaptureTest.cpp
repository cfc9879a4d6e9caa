#include "engine/ui/ScreenCapture.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenBackground.h"
#include "tests/support/ExpectedImage.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Texture;
using Px = Texture::Color32;

std::shared_ptr<Texture> solid(int w, int h, Px colour) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, colour);
    return t;
}

struct ScreenCaptureFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-capture"};
    engine::Engine engine{dir.path()};

    void SetUp() override { engine::Screen::of(engine).setResolution(40, 60); }

    engine::Canvas* canvas(int order, engine::Canvas::RenderMode mode = engine::Canvas::RenderMode::ScreenSpaceOverlay) {
        auto* c = engine.createGameObject("Canvas")->addComponent<engine::Canvas>();
        c->setRenderMode(mode);
        c->setSortingOrder(order);
        c->forceUpdate();
        return c;
    }
    // An element of size at the centre offset, under parent.
    engine::GameObject* element(engine::Transform& parent, glm::vec2 offset, glm::vec2 size) {
        auto* go = engine.createGameObject("Element", &parent);
        auto* rt = go->addComponent<engine::RectTransform>();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(offset);
        return go;
    }
    engine::RawImage* raw(engine::Transform& parent, glm::vec2 offset, glm::vec2 size, std::shared_ptr<Texture> texture) {
        auto* image = element(parent, offset, size)->addComponent<engine::RawImage>();
        image->setTexture(std::move(texture));
        return image;
    }
};

TEST_F(ScreenCaptureFixture, NoCameraAndNoImagesGiveOpaqueBlack) {
    auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture(engine);
    ASSERT_EQ(picture->width(), 40);
    ASSERT_EQ(picture->height(), 60);
    for (auto [x, y] : {std::pair{0, 0}, {39, 59}, {20, 30}}) EXPECT_EQ(picture->pixel(x, y), (Px{0, 0, 0, 255}));
}

TEST_F(ScreenCaptureFixture, CameraPictureThenCanvasesInDrawingOrder) {
    // A wide camera picture: left half blue, right half yellow; covering the tall screen
    // keeps its middle, so the screen's halves show both colours.
    auto camera = std::make_shared<Texture>(90, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x) camera->setPixel(x, y, x < 45 ? Px{0, 0, 255, 255} : Px{255, 255, 0, 255});
    int owner = 0;
    engine::ScreenBackground::of(engine).show(&owner, [camera] { return camera; });

    // Created first but sorted above: a green strip at the top.
    auto* top = canvas(2);
    raw(top->transform(), {0, 25}, {40, 10}, solid(2, 2, {0, 255, 0, 255}));
    auto* below = canvas(1);
    // Half-transparent white over the whole screen, then a red square faded by its group.
    raw(below->transform(), {0, 0}, {40, 60}, solid(1, 1, {255, 255, 255, 128}));
    auto* group = element(below->transform(), {-10, -20}, {20, 20});
    group->addComponent<engine::CanvasGroup>()->setAlpha(0.5f);
    raw(*&group->transform(), {0, 0}, {10, 10}, solid(1, 1, {255, 0, 0, 255}));
    // A sprite image tinted darker; a disabled raw image and an inactive element draw nothing.
    auto* sprite = element(below->transform(), {10, -20}, {10, 10})->addComponent<engine::Image>();
    sprite->setSprite(std::make_shared<engine::Sprite>(solid(4, 4, {200, 200, 200, 255})));
    sprite->setColor({0.5f, 0.5f, 0.5f, 1.0f});
    raw(below->transform(), {0, 0}, {40, 60}, solid(1, 1, {255, 0, 255, 255}))->setEnabled(false);
    raw(below->transform(), {0, 0}, {40, 60}, solid(1, 1, {255, 0, 255, 255}))->gameObject()->setActive(false);
    // World canvases are not on the screen picture.
    auto* world = canvas(9, engine::Canvas::RenderMode::WorldSpace);
    raw(world->transform(), {0, 0}, {400, 600}, solid(1, 1, {255, 0, 255, 255}));

    auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture(engine);
    struct Case {
        int x, y;
        Px want;
    } cases[] = {
        {5, 20, {128, 128, 255, 255}},   // blue under half white
        {35, 20, {255, 255, 128, 255}},  // yellow under half white
        {20, 2, {0, 255, 0, 255}},       // the top strip over everything
        {10, 50, {191, 64, 128, 255}},   // red at half over the whitened blue
        {30, 50, {100, 100, 100, 255}},  // the tinted sprite, opaque
    };
    for (const Case& c : cases) EXPECT_EQ(picture->pixel(c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_TRUE(testsupport::ExpectedImage::matches(*picture, QUON_SOURCE_DIR "/tests/engine/ui/expected/screen-capture.png"));

    engine::ScreenBackground::of(engine).hide(&owner);
    EXPECT_EQ(engine::ScreenCapture::CaptureScreenshotAsTexture(engine)->pixel(5, 20), (Px{128, 128, 128, 255}));
}

TEST_F(ScreenCaptureFixture, APhoneSizedCaptureShowsEveryRowOnce) {
    // A phone screen is drawn in bands of rows side by side: each screen row must show its
    // own row of a full-screen image whose rows all differ, none left black or shifted.
    engine::Screen::of(engine).setResolution(1080, 1920);
    auto rows = std::make_shared<Texture>(1, 1920);
    for (int y = 0; y < 1920; ++y) rows->setPixel(0, y, {static_cast<std::uint8_t>(y & 255), static_cast<std::uint8_t>(y >> 8), 7, 255});
    raw(canvas(0)->transform(), {0, 0}, {1080, 1920}, rows);

    auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture(engine);
    ASSERT_EQ(picture->height(), 1920);
    int wrong = 0;
    for (int y = 0; y < 1920; ++y)
        for (int x : {0, 539, 1079}) wrong += picture->pixel(x, y) == rows->pixel(0, y) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
