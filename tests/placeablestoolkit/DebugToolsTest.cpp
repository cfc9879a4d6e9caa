/*
 * Runs the debugging helpers inside an engine driven frame by frame on a fixed clock, then checks
 * what they leave in the scene and the log. A typical test adds a component, sets its fields and
 * then calls engine.step(), because the component starts in that first frame and must find its
 * fields filled in. Tests that need camera pictures or planes call play() with a scripted world
 * before build(), then step until the session delivers. Captured log lines, the platform and the
 * active scene carry over from step to step, so a test with several rows has to reset them itself.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Camera.h"
#include "engine/ui/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"
#include "placeablestoolkit/debugging/ARCameraRenderTexture.h"
#include "placeablestoolkit/debugging/DebugLogVisualiser.h"
#include "placeablestoolkit/debugging/EditorDebugger.h"
#include "placeablestoolkit/debugging/EditorMockingUtils.h"
#include "placeablestoolkit/debugging/PlaceablesDebugController.h"
#include "placeablestoolkit/debugging/UISceneLoader.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/utils/MiscExtensions.h"
#include "platform/ar/ARAnchor.h"
#include "platform/ar/ARPlane.h"
#include "platform/ar/ARPlaneMeshVisualizer.h"
#include "tests/placeablestoolkit/ARSceneFixture.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

// A std::list has no random access, so TakeLast must get by with plain iteration. A count above
// the length gives the whole sequence, and zero or a negative count gives an empty result.
TEST(MiscExtensionsTest, TakeLastKeepsTheOrderAndCopesWithShortSequences) {
    const std::list<int> values{1, 2, 3, 4, 5};
    EXPECT_EQ(MiscExtensions::TakeLast(values, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(MiscExtensions::TakeLast(values, 9), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(MiscExtensions::TakeLast(values, 0).empty());
    EXPECT_TRUE(MiscExtensions::TakeLast(values, -3).empty());
}

// Adds nothing to the fixture but a suite name. GoogleTest builds a new fixture object per test,
// so engine, scene and recorded events start afresh.
class DebugToolsTest : public ARSceneFixture {};

// The viewer is handed the label and nothing else, yet the scroll view around it has to end up at
// the bottom as well.
TEST_F(DebugToolsTest, TheLogViewerShowsTheLastFiftyLinesEverySecondScrolledToTheBottom) {
    engine.createGameObject("Logger")->addComponent<SessionLogger>();
    engine::GameObject* view = engine.createGameObject("Scroll View");
    auto* scroll = view->addComponent<engine::ScrollRect>();
    engine::GameObject* content = engine.createGameObject("Content");
    content->transform().setParent(&view->transform());
    auto* rect = content->addComponent<engine::RectTransform>();
    scroll->setContent(rect);
    auto* text = content->addComponent<engine::TextLabel>();
    auto* viewer = engine.createGameObject("Log")->addComponent<DebugLogVisualiser>();
    viewer->m_Text = text;
    for (int i = 1; i <= 120; ++i) SessionLogger::LogInfo("Test", "line " + std::to_string(i));

    engine.step();
    std::string expected;
    for (int i = 71; i <= 120; ++i) expected += "line " + std::to_string(i) + "\n";
    auto shown = text->text();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 50);
    EXPECT_NE(shown.find("[Test] line 71\n"), std::string::npos);
    EXPECT_EQ(shown.find("[Test] line 70\n"), std::string::npos);
    EXPECT_TRUE(shown.ends_with("[Test] line 120\n"));
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);

    // New lines show at the next second's refresh, not before.
    SessionLogger::LogInfo("Test", "line 121");
    // The first refresh came with the first frame. Three frames of 0.25 s leave the second
    // unfinished, and the fourth completes it.
    engine.step(3);  // 0.75 s
    EXPECT_TRUE(text->text().ends_with("line 120\n"));
    engine.step();
    EXPECT_TRUE(text->text().ends_with("line 121\n"));
}

TEST_F(DebugToolsTest, AUISceneLoadsBesideTheOthersBecomesActiveAndOnlyThenReportsDone) {
    // This is the one scene name registered here, so loading NoSuchScene has nothing to build and
    // must fail.
    engine.scenes().registerBuilder("DebugUI", [this](engine::Scene&) { engine.createGameObject("Overlay"); });
    struct Row {
        std::string scene;
        engine::RuntimePlatform platform;
        bool skip;
        int completedAtOnce;  // OnLoadComplete before a frame has passed
        int completedLater;
        bool active;
    };
    // On Android DebugUI needs further frames to load, so completion goes from 0 to 1. In the
    // editor with skipping on, completion is reported in the first frame and no scene is loaded;
    // with skipping off, the editor behaves like the device. A scene that cannot be loaded never
    // reports completion.
    for (const Row& row : std::vector<Row>{
             {"DebugUI", engine::RuntimePlatform::Android, true, 0, 1, true},
             {"DebugUI", engine::RuntimePlatform::Editor, true, 1, 1, false},
             {"DebugUI", engine::RuntimePlatform::Editor, false, 0, 1, true},
             {"", engine::RuntimePlatform::Android, true, 1, 1, false},
             {"NoSuchScene", engine::RuntimePlatform::Android, true, 0, 0, false},
         }) {
        SCOPED_TRACE(row.scene + (row.skip ? " skip" : ""));
        // Captured lines outlive a row. Without this, "DebugUI loaded" from the first row would
        // still be found in the second, which expects it to be missing.
        engine::Log::clearCaptured();
        engine.application().setPlatform(row.platform);
        // Taken before the loader runs, as the reference for telling whether the active scene
        // changed and for restoring it afterwards.
        engine::Scene* before = engine.scenes().activeScene();
        auto* loader = engine.createGameObject("Loader")->addComponent<UISceneLoader>();
        loader->m_SceneName = row.scene;
        loader->m_SkipInEditor = row.skip;
        int completed = 0;
        loader->OnLoadComplete.addListener([&] { ++completed; });
        engine.step();  // starts it
        EXPECT_EQ(completed, row.completedAtOnce);
        engine.step(2);
        EXPECT_EQ(completed, row.completedLater);
        engine::Scene* active = engine.scenes().activeScene();
        // Being named DebugUI is not enough: the active scene must also differ from the one the
        // row began with.
        EXPECT_EQ(active != before && active && active->name() == "DebugUI", row.active);
        EXPECT_EQ(engine::Log::contains("DebugUI loaded", engine::LogLevel::Info), row.active);
        EXPECT_EQ(engine::Log::contains("[UISceneLoader] NoSuchScene could not be loaded", engine::LogLevel::Error),
                  row.scene == "NoSuchScene");
        // The next row takes its starting scene from activeScene(), so the earlier scene is made
        // active again before the loaded one goes. The extra step gives the asynchronous unload a
        // frame to run in.
        if (active != before && active) {
            engine.scenes().setActiveScene(before);
            engine.scenes().unloadAsync(active);
            engine.step();
        }
        // The listener refers to this row's counter, so the loader is removed before that counter
        // goes out of scope.
        engine.destroy(loader->gameObject());
        engine.step();
    }
}

TEST_F(DebugToolsTest, TheCameraPictureComesMirroredAndEveryGrabGivesItsImageBack) {
    engine::Texture picture(2, 1);
    // Red on the left and blue on the right make mirroring visible: a mirrored grab has blue at x
    // = 0 and red at x = 1.
    picture.setPixel(0, 0, {255, 0, 0, 255});
    picture.setPixel(1, 0, {0, 0, 255, 255});
    scripts.write("one.png", picture.encodeToPNG());
    play(R"({"timeline": [{"time": 0, "session": "tracking", "picture": "one.png"},
                          {"time": 10, "picture_conversion": "fails"}]})");
    build();
    auto* grabber = engine.createGameObject("Grabber")->addComponent<ARCameraRenderTexture>();
    grabber->manager = ar.cameraManager;

    // Before the session runs there is no picture: the callback hears of none at once.
    std::vector<std::shared_ptr<engine::Texture>> results;
    int calls = 0;
    auto collect = [&](std::shared_ptr<engine::Texture> t) {
        ++calls;
        results.push_back(std::move(t));
    };
    // startRoutine runs the routine up to its first wait straight away, which is why the callback
    // can be counted without a step.
    grabber->startRoutine(grabber->TryGetImage(collect));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results.back(), nullptr);

    engine.step();
    // More grabs than the pool has images, so images that are not given back would run it dry.
    // With a pool of 3 this makes 7 grabs, and even a leak on every second one would leave nothing
    // for the last.
    const int grabs = platform::DeviceARSessionSystem::CPU_IMAGE_POOL * 2 + 1;
    for (int i = 0; i < grabs; ++i) {
        grabber->startRoutine(grabber->TryGetImage(collect));
        // Two frames let the conversion finish. They also cost half a second per grab, and this
        // round has to end before the script makes conversions fail at 10 s.
        engine.step(2);
    }
    // Stops the test on a mismatch, since the loop below indexes results up to grabs. Entry 0 is
    // the null from before the session, so the pictures start at 1.
    ASSERT_EQ(calls, 1 + grabs);
    for (int i = 1; i <= grabs; ++i) {
        ASSERT_TRUE(results[i]) << i;
        EXPECT_EQ(results[i]->format(), engine::TextureFormat::RGB24);
        EXPECT_EQ(results[i]->pixel(0, 0), (engine::Texture::Color32{0, 0, 255, 255}));
        EXPECT_EQ(results[i]->pixel(1, 0), (engine::Texture::Color32{255, 0, 0, 255}));
    }
    EXPECT_TRUE(engine::Log::contains("2/1", engine::LogLevel::Info));

    // A failed conversion is logged and calls nobody; its image goes back too.
    engine.stepUntil([&] { return platform::ARFramework::device().world().pictureConversionFails(); }, 40);
    for (int i = 0; i < grabs; ++i) {
        grabber->startRoutine(grabber->TryGetImage(collect));
        engine.step(2);
    }
    EXPECT_EQ(calls, 1 + grabs);
    EXPECT_TRUE(engine::Log::contains("Request failed with status Failed", engine::LogLevel::Error));
    // After another full round of failures the pool must still have an image to hand out.
    EXPECT_TRUE(ar.cameraManager->tryAcquireLatestCpuImage());
}

TEST_F(DebugToolsTest, OnTheDevelopmentHostAFloorLiesBelowAndTheKeysPushTheCamera) {
    // Replaces the fixture's 0.25 s frames, so the five frames a key is held below make half a
    // second.
    engine.useFixedClock(0.1);
    build();
    engine::GameObject* host = engine.createGameObject("Debugger");
    host->transform().setPosition({0.0f, 0.5f, 2.0f});
    host->addComponent<EditorDebugger>()->m_TransMat = std::make_shared<engine::Material>();
    // Set to something other than Skybox so that a change by the mocking component would show.
    ar.camera->setClearFlags(engine::CameraClearFlags::SolidColor);
    ar.camera->gameObject()->addComponent<EditorMockingUtils>();

    // On a device neither does anything.
    engine.step();
    EXPECT_EQ(engine.find(EditorDebugger::PLANE_NAME), nullptr);
    EXPECT_EQ(ar.camera->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(ar.camera->clearFlags(), engine::CameraClearFlags::SolidColor);

    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    // The objects above have already had their first frame as on a device, so new ones are made
    // after the platform switch.
    engine::GameObject* editorHost = engine.createGameObject("Debugger in the editor");
    editorHost->transform().setPosition({0.0f, 0.5f, 2.0f});
    auto material = std::make_shared<engine::Material>();
    editorHost->addComponent<EditorDebugger>()->m_TransMat = material;
    engine::GameObject* cameraObject = engine.createGameObject("Editor camera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->setClearFlags(engine::CameraClearFlags::SolidColor);
    cameraObject->addComponent<EditorMockingUtils>();
    engine.step();

    engine::GameObject* plane = engine.find(EditorDebugger::PLANE_NAME);
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->tag(), "DebugPlane");
    // The floor lies 1.8 below its host: 0.5 - 1.8 = -1.3.
    EXPECT_NEAR(plane->transform().position().y, 0.5f - 1.8f, 1e-5f);
    EXPECT_NEAR(plane->transform().localScale().x, 1000.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(plane->transform().forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-5f);  // faces up
    EXPECT_EQ(plane->getComponent<engine::MeshRenderer>()->sharedMaterial(), material);
    EXPECT_EQ(plane->getComponents<engine::MeshCollider>().size(), 1u);
    // The host ends up pitched by 15 degrees while the plane stays level and straight below it, so
    // the tilt must not carry over to the plane.
    EXPECT_NEAR(editorHost->transform().eulerAngles().x, 15.0f, 1e-3f);

    auto* body = cameraObject->getComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    // Gravity would pull the camera down and break the check below that a key moves it along one
    // axis.
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->drag(), 2.0f);
    EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::Skybox);
    EXPECT_NEAR(cameraObject->transform().eulerAngles().x, 15.0f, 1e-3f);

    engine::Input& input = engine::Input::of(engine);
    // The directions are world axes although the camera is pitched by 15 degrees. Pushing along
    // its own forward axis would sink it by about 0.26 per unit travelled and fail the sideways
    // check.
    for (const auto& [key, direction] : std::vector<std::pair<std::string, glm::vec3>>{
             {"w", {0, 0, 1}}, {"s", {0, 0, -1}}, {"a", {-1, 0, 0}}, {"d", {1, 0, 0}}}) {
        SCOPED_TRACE(key);
        // Clears what is left of the previous key's motion; leftover speed along z from "s" would
        // count as sideways drift for "a".
        body->setVelocity(glm::vec3(0.0f));
        const glm::vec3 from = cameraObject->transform().position();
        input.setKeyHeld(key, true);
        engine.step(5);
        input.setKeyHeld(key, false);
        const glm::vec3 moved = cameraObject->transform().position() - from;
        EXPECT_GT(glm::dot(moved, direction), 0.0f);
        // Subtracting the part of the movement along the expected direction leaves the sideways
        // part, which must be zero. A move of (0, 0, 0.3) for "w" leaves nothing.
        EXPECT_NEAR(glm::length(moved - direction * glm::dot(moved, direction)), 0.0f, 1e-5f);
        // Drag slows it down once the key is let go.
        const float speed = glm::length(body->velocity());
        engine.step(3);
        EXPECT_LT(glm::length(body->velocity()), speed);
    }
}

TEST_F(DebugToolsTest, PlaneAndAnchorSwitchesShowTheirVisualsOnlyWhileOn) {
    play(R"({"timeline": [{"time": 0, "session": "tracking",
                           "planes": [{"id": 1, "center": [0, -1, 0], "polygon": [[-1,-1],[-1,1],[1,1],[1,-1]]}]}]})");
    build();
    auto* controller = engine.createGameObject("Debug")->addComponent<PlaceablesDebugController>();
    controller->m_PlaneManager = ar.planes;
    controller->m_ARAnchorManager = ar.anchors;
    // Gives the session time to start and report the scripted plane before an anchor is added.
    engine.step(2);
    platform::ARAnchor* anchor = ar.anchors->addAnchor(platform::Pose{});
    ASSERT_TRUE(anchor);
    // The marker sits on the anchor's own object and the content on a child, so the test can tell
    // the two renderers apart.
    auto* marker = anchor->gameObject()->addComponent<engine::MeshRenderer>();
    engine::GameObject* content = engine.createGameObject("Content");
    content->transform().setParent(&anchor->transform());
    auto* contentRenderer = content->addComponent<engine::MeshRenderer>();
    // Marker and anchor appeared after the controller's first frames, so hiding them takes more
    // than a single pass at start.
    engine.step();
    ASSERT_EQ(ar.planes->trackables().size(), 1u);
    auto* visual = ar.planes->trackables()[0]->getComponent<platform::ARPlaneMeshVisualizer>();
    EXPECT_FALSE(visual->enabled());
    EXPECT_FALSE(marker->enabled());

    controller->OnTogglePlaneVisualisation();
    engine.step();
    EXPECT_TRUE(visual->enabled());
    EXPECT_FALSE(marker->enabled());
    // Flipping both switches before one step shows that they are independent: anchors come on in
    // the same frame in which planes go off.
    controller->OnToggleAnchorVisualisation();
    controller->OnTogglePlaneVisualisation();
    engine.step();
    EXPECT_FALSE(visual->enabled());
    EXPECT_TRUE(marker->enabled());
    EXPECT_TRUE(contentRenderer->enabled());  // the anchored content is not the anchor's visual
}

}  // namespace
