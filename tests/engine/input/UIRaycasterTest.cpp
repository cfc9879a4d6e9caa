/*
 * Finds which interface elements lie under a screen point and in what order they are reported. The
 * fixture builds canvases and square elements around the screen centre, and the tests cast at
 * points whose hits follow from simple pixel sums. Order comes from the canvas sorting order and
 * then from drawing order within a canvas. Disabled, inactive or see-through elements drop out,
 * and a camera canvas is tested through its camera.
 */
#include "engine/input/UIRaycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TempDir.h"

namespace {

struct UIRaycasterTest : ::testing::Test {
    // Must stay above the engine, which is constructed from this directory's path.
    testsupport::TempDir dir{"quon-ui-raycast"};
    engine::Engine engine{dir.path()};

    // Puts the centre at (540, 960), on which the test points are based. Another resolution would
    // shift the elements away from them.
    UIRaycasterTest() { engine::Screen::of(engine).setResolution(1080, 1920); }

    engine::Canvas* canvas(const char* name, int order = 0) {
        auto* c = engine.createGameObject(name)->addComponent<engine::Canvas>();
        c->setSortingOrder(order);
        // The tests do not step the engine, so the canvas is updated by hand after its order is
        // set.
        c->forceUpdate();
        return c;
    }
    // A 200 x 200 element whose centre is at the canvas's centre plus offset (pixels).
    template <class Graphic>
    Graphic* element(const char* name, engine::Transform& parent, glm::vec2 offset = {0, 0}) {
        auto* go = engine.createGameObject(name, &parent);
        auto* rect = go->addComponent<engine::RectTransform>();
        rect->setSizeDelta({200, 200});
        rect->setAnchoredPosition(offset);
        return go->addComponent<Graphic>();
    }
    // Keeps the order of the hits, so comparing the names also checks which element is on top.
    std::vector<std::string> hitsAt(glm::vec2 point) {
        std::vector<std::string> names;
        for (const auto& hit : engine::UIRaycaster::raycastAll(engine, point)) names.push_back(hit.gameObject->name());
        return names;
    }
};

TEST_F(UIRaycasterTest, TargetsUnderThePointComeTopFirst) {
    engine::Canvas* back = canvas("Back", 0);
    engine::Canvas* front = canvas("Front", 5);
    // Along x the panel covers 440 to 640, the label 490 to 690 and the picture 390 to 590. All
    // three contain 540, but only the label contains 680. The picture comes first because its
    // canvas has order 5, and the label precedes the panel because it is drawn later.
    element<engine::Image>("panel", back->transform());
    element<engine::TextLabel>("label", back->transform(), {50, 0});  // drawn after the panel
    element<engine::RawImage>("picture", front->transform(), {-50, 0});
    element<engine::Image>("elsewhere", front->transform(), {400, 0});

    EXPECT_EQ(hitsAt({540, 960}), (std::vector<std::string>{"picture", "label", "panel"}));
    EXPECT_EQ(hitsAt({540 + 140, 960}), (std::vector<std::string>{"label"}));
    EXPECT_TRUE(hitsAt({10, 10}).empty());
    const auto hits = engine::UIRaycaster::raycastAll(engine, {540, 960});
    EXPECT_EQ(hits[0].canvas, front);
    EXPECT_EQ(hits[0].tag(), "Untagged");
}

TEST_F(UIRaycasterTest, OnlyLiveTargetsInEnabledCanvasesThatBlockRaycastsCount) {
    engine::Canvas* c = canvas("Canvas");
    // Every element here lies under the tested point and is excluded for one reason of its own, so
    // a single broken rule already gives a hit.
    auto* off = element<engine::Image>("not a target", c->transform());
    off->setRaycastTarget(false);
    element<engine::Image>("disabled", c->transform())->setEnabled(false);
    element<engine::Image>("inactive", c->transform())->gameObject()->setActive(false);
    auto* group = engine.createGameObject("group", &c->transform());
    group->addComponent<engine::RectTransform>();
    group->addComponent<engine::CanvasGroup>()->setBlocksRaycasts(false);
    // Nothing is switched off on this element itself; it is passed over because of the group above
    // it.
    element<engine::Image>("see-through", group->transform());
    EXPECT_TRUE(hitsAt({540, 960}).empty());

    // Shows that the canvas and the point do work, so the empty result above came from the
    // exclusions. Disabling the canvas then removes this hit too.
    element<engine::Image>("target", c->transform());
    EXPECT_EQ(hitsAt({540, 960}), (std::vector<std::string>{"target"}));
    c->setEnabled(false);
    EXPECT_TRUE(hitsAt({540, 960}).empty());
}

TEST_F(UIRaycasterTest, CameraCanvasElementsAreHitWhereTheirCameraShowsThem) {
    auto* camera = engine.createGameObject("Camera")->addComponent<engine::Camera>();
    // Moved off the origin so that world coordinates cannot pass for screen coordinates by chance.
    camera->transform().setPosition({3, 0, 0});
    engine::Canvas* c = canvas("World");
    c->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    c->setWorldCamera(camera);
    c->setPlaneDistance(10);
    // The helper updated this canvas before its mode, camera and distance were set, so it is
    // updated again with them in place.
    c->forceUpdate();
    element<engine::Image>("button", c->transform(), {300, 0});
    // An offset of 300 pixels still means x = 840 on the screen, because the canvas is seen
    // through the camera that was moved. The centre at 540 lies outside the button, which covers
    // 740 to 940.
    EXPECT_EQ(hitsAt({540 + 300, 960}), (std::vector<std::string>{"button"}));
    EXPECT_TRUE(hitsAt({540, 960}).empty());
}

}  // namespace
