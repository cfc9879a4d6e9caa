/*
 * Pins down how cameras map between world space and screen pixels, and which boxes their view
 * contains. The fixture gives every test a 1000 by 500 screen and one camera carrying the main
 * camera tag. Tests then set lens and pose before projecting, because the expected numbers follow
 * from both. Screen points count pixels from the lower left corner, with depth in front of the eye
 * as z.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/GeometryUtility.h"
#include "engine/ui/Screen.h"
#include "tests/support/TempDir.h"

namespace {

// Uses an absolute tolerance per component, since projected values rarely land on exact floats.
void expectNear(glm::vec3 got, glm::vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

struct CameraFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-camera"};
    engine::Engine engine{dir.path()};
    engine::Camera* camera = nullptr;

    void SetUp() override {
        engine::Screen::of(engine).setResolution(1000, 500);
        auto* go = engine.createGameObject("eye");
        go->setTag(engine::Camera::MAIN_CAMERA_TAG);
        camera = go->addComponent<engine::Camera>();
    }
};

TEST_F(CameraFixture, PerspectiveProjectsWithDepthAndBack) {
    camera->setFieldOfView(90.0f);  // half height at depth d is d
    camera->transform().setPosition({0, 0, -10});
    // With the eye at z = -10, the point (10, 10, 0) has depth 10, so the view there is 10 high
    // and 20 wide to each side. That gives x = 500 + 10/20 * 500 = 750 and y = 250 + 10/10 * 250 =
    // 500.
    struct Case {
        glm::vec3 world, screen;
    } cases[] = {
        {{0, 0, 0}, {500, 250, 10}},        // straight ahead: the centre
        {{10, 10, 0}, {750, 500, 10}},      // half width is aspect * d = 20
        {{-20, -10, 0}, {0, 0, 10}},        // lower left corner of the view
        {{0, 0, -15}, {500, 250, -5}},      // behind: negative depth
    };
    for (const auto& c : cases) {
        expectNear(camera->worldToScreenPoint(c.world), c.screen, "world to screen");
        // The point behind the eye is checked one way; the others must also survive the trip back.
        if (c.screen.z > 0) expectNear(camera->screenToWorldPoint(c.screen), c.world, "screen to world");
    }
    const engine::Ray ray = camera->screenPointToRay({750, 500});
    expectNear(ray.direction, glm::normalize(glm::vec3(10, 10, 10)), "ray spreads from the eye");
    const glm::vec3 along = camera->worldToScreenPoint(ray.getPoint(3.0f));
    EXPECT_NEAR(along.x, 750.0f, 1e-2f) << "points of the ray stay on the pixel";
    EXPECT_NEAR(along.y, 500.0f, 1e-2f);
}

TEST_F(CameraFixture, OrthographicIgnoresDepthAndRaysRunForward) {
    camera->setOrthographic(true);
    camera->setOrthographicSize(5.0f);  // 10 high, 20 wide
    camera->transform().setPosition({0, 100, 0});
    camera->transform().setEulerAngles({90, 0, 0});  // looking down
    // Half the view is 10 by 5, so x = 10 and z = 5 reach the right and top edges. Depth is the
    // drop from height 100.
    expectNear(camera->worldToScreenPoint({10, 0, 5}), {1000, 500, 100}, "top right corner of a top view");
    expectNear(camera->worldToScreenPoint({10, 50, 5}), {1000, 500, 50}, "same pixel nearer");
    const engine::Ray ray = camera->screenPointToRay({0, 0});
    expectNear(ray.direction, {0, -1, 0}, "orthographic rays are parallel");
    expectNear(ray.origin, {-10, 100 - camera->nearClipPlane(), -5}, "starting on the near plane");
}

TEST_F(CameraFixture, TargetTextureSetsPixelsAndMainNeedsTagAndEnabled) {
    EXPECT_EQ(camera->pixelWidth(), 1000);
    camera->setTargetTexture(std::make_shared<engine::Texture>(64, 32));
    EXPECT_EQ(camera->pixelWidth(), 64);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    EXPECT_EQ(engine::Camera::main(engine), camera);
    // The tag stays on the object, yet a disabled camera no longer counts as main.
    camera->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(engine), nullptr);
    engine::Screen::of(engine).setResolution(0, -3);
    EXPECT_EQ(engine::Screen::of(engine).width(), 1) << "a screen is never empty";
}

}  // namespace

// The quarter turn about y swings forward from +z to +x, which puts +z on the left.
TEST_F(CameraFixture, FrustumPlanesTellBoxesInViewFromBoxesOutside) {
    camera->setFieldOfView(90.0f);
    camera->setNearClipPlane(0.5f);
    camera->setFarClipPlane(100.0f);
    camera->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // looking along +x
    const auto planes = engine::GeometryUtility::CalculateFrustumPlanes(*camera);
    // At x = 10 the view reaches 10 up. The box centred at 9.9 spans 9.4 to 10.4 and crosses that
    // edge, while the one at 12 starts at 11.5 and stays outside. The box around the eye reaches x
    // = 1, past the near plane at 0.5, so it counts as visible although its centre is behind.
    struct Case {
        glm::vec3 centre, size;
        bool visible;
        const char* what;
    } cases[] = {
        {{10, 0, 0}, {1, 1, 1}, true, "straight ahead"},
        {{-10, 0, 0}, {1, 1, 1}, false, "behind"},
        {{0, 0, 10}, {1, 1, 1}, false, "to the left, beside the eye"},
        {{10, 9.9f, 0}, {1, 1, 1}, true, "at the top edge, partly in view"},
        {{10, 12, 0}, {1, 1, 1}, false, "above the view"},
        {{150, 0, 0}, {1, 1, 1}, false, "beyond the far plane"},
        {{0.2f, 0, 0}, {0.1f, 0.1f, 0.1f}, false, "before the near plane"},
        {{-1, 0, 0}, {4, 4, 4}, true, "around the eye"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::GeometryUtility::TestPlanesAABB(planes, engine::Bounds(c.centre, c.size)), c.visible) << c.what;
    }
}
