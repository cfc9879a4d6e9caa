/*
 * Follows canvas elements from anchors, pivot and size down to the pixels they cover, first on an
 * overlay canvas and then on one placed before a camera. The fixture sets a 1080 by 1920 screen
 * and creates the canvas that elements hang from by default. After changing scale, plane distance
 * or projection, the tests call forceUpdate before reading sizes or corners.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "tests/support/TempDir.h"

namespace {

// Taking vec2 drops the z of world corners, leaving the two screen axes to compare.
void expectNear(glm::vec2 got, glm::vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
}

struct CanvasFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-rect"};
    engine::Engine engine{dir.path()};
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        engine::Screen::of(engine).setResolution(1080, 1920);
        canvas = engine.createGameObject("Canvas")->addComponent<engine::Canvas>();
    }
    engine::RectTransform* element(const char* name, engine::GameObject* parent = nullptr) {
        auto* go = engine.createGameObject(name, parent ? &parent->transform() : &canvas->transform());
        return go->addComponent<engine::RectTransform>();
    }
};

TEST_F(CanvasFixture, OverlayElementsHaveScreenCornersThroughAnchorsPivotAndScale) {
    // Two pixels per unit: the 1080 by 1920 screen becomes 540 by 960 units.
    canvas->setScaleFactor(2.0f);
    canvas->forceUpdate();
    EXPECT_EQ(canvas->getComponent<engine::RectTransform>()->size(), glm::vec2(540, 960)) << "canvas units";
    auto* bar = element("bar");
    bar->setAnchorMin({0, 1});  // stretched along the top edge
    bar->setAnchorMax({1, 1});
    bar->setPivot({0.5f, 1});
    // Size is the anchor span plus this delta: 540 - 40 = 500 wide, and 0 + 100 high because both
    // anchors sit on the top edge.
    bar->setSizeDelta({-40, 100});
    bar->setAnchoredPosition({0, -10});
    EXPECT_EQ(bar->size(), glm::vec2(500, 100));
    auto corners = bar->worldCorners();
    // In pixels the bar is 1000 by 200. Centred in 1080 it runs from 40 to 1040, and its top lies
    // 10 units, or 20 pixels, below 1920.
    expectNear(corners[0], {40, 1920 - 20 - 200}, "bottom left in pixels");
    expectNear(corners[2], {1040, 1900}, "top right in pixels");
    expectNear(bar->anchoredPosition(), {0, -10}, "read back through the transform");

    auto* icon = element("icon", bar->gameObject());
    icon->setAnchoredPosition({0, 0});  // centred in the bar
    // Changes the width alone; the height of 100 is what the element started with.
    icon->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 30);
    EXPECT_EQ(icon->size(), glm::vec2(30, 100));
    expectNear(icon->worldCorners()[0], {540 - 30, 1900 - 200}, "child of a top-pivoted parent");
}

TEST_F(CanvasFixture, CameraCanvasProjectsOntoTheScreenAtAnyPlaneDistance) {
    auto* camera = engine.createGameObject("TransitionCamera")->addComponent<engine::Camera>();
    // An eye off the origin and turned shows that the canvas plane follows the camera's pose.
    camera->transform().setPosition({3, 4, 5});
    camera->transform().setEulerAngles({0, 30, 0});
    canvas->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->setWorldCamera(camera);
    auto* box = element("box");
    box->setSizeDelta({200, 100});
    // The centre lands at (540 + 100, 960 + 50) = (640, 1010). Half the size, 100 by 50, either
    // way gives the corners (540, 960) and (740, 1060), whatever the plane distance.
    box->setAnchoredPosition({100, 50});
    for (float distance : {1.0f, 100.0f}) {
        canvas->setPlaneDistance(distance);
        canvas->forceUpdate();
        auto corners = box->worldCorners();
        expectNear(engine::Canvas::worldToScreenPoint(canvas->eventCamera(), corners[0]), {540, 960}, "bottom left");
        expectNear(engine::Canvas::worldToScreenPoint(canvas->eventCamera(), corners[2]), {740, 1060}, "top right");
    }
    camera->setOrthographic(true);
    canvas->forceUpdate();
    expectNear(engine::Canvas::worldToScreenPoint(camera, box->worldCorners()[2]), {740, 1060}, "orthographic camera");
    EXPECT_EQ(canvas->getComponent<engine::RectTransform>()->size(), glm::vec2(1080, 1920));
}

}  // namespace
