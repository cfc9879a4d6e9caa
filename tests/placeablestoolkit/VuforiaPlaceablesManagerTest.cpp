/*
 * Tests the manager that places content relative to the camera once the marker SDK is running,
 * without planes, taps or anchors. The fixture sets up a scripted device, the camera and the
 * manager; startSdk() starts the SDK, and instantiate() runs a placement as a routine that reports
 * the new instance. With frames of 0.25 s and a scripted delay of 0.5 s, the tests take three
 * steps after the start and then expect a placement to happen within the call. The factories and
 * listeners set up by the constructor serve all the tests.
 */
#include "placeablestoolkit/managers/VuforiaPlaceablesManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/packages/ComponentRegistry.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/listeners/VuforiaGestureListener.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "platform/ar/ARFramework.h"
#include "platform/marker/MarkerBehaviour.h"
#include "platform/marker/MarkerRuntime.h"
#include "tests/support/TempDir.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-4f; }
// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between the two, so this limit lets through about half a degree.
bool near(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// The marker mode's scene: a main camera at the origin looking along +z, the manager, and
// the marker SDK, whose start the world script delays by half a second.
class VuforiaPlaceablesManagerTest : public ::testing::Test {
protected:
    VuforiaPlaceablesManagerTest() : engine(device.path()) {
        // Two frames make up the SDK's delay of 0.5 s, so a single step after the start is still
        // too early.
        engine.useFixedClock(0.25);
        engine::Log::clearCaptured();
        // Lets a template name its components by a string. The factory also fills the references
        // that authored content would bring along: the object itself for both transforms and a new
        // box as the scaling collider.
        engine::ComponentRegistry::registerFactory("TestBoxListener", [](engine::GameObject& o, std::string_view) {
            auto* listener = o.addComponent<VuforiaGestureListener>();
            listener->positionTransform = &o;
            listener->rotationTransform = &o;
            listener->m_ScalingCollider = o.addComponent<engine::BoxCollider>();
            return static_cast<engine::Component*>(listener);
        });
        engine::ComponentRegistry::registerFactory("TestScaleAdjust", [](engine::GameObject& o, std::string_view) {
            return static_cast<engine::Component*>(o.addComponent<ScaleAdjust>());
        });
        std::string reason;
        auto script = platform::ARWorldScript::parse(R"({"marker": {"delay": 0.5}})", device.path(), &reason);
        platform::ARFramework::deviceOf(engine).playWorld(std::move(*script));
        engine::GameObject* camera = engine.createGameObject("Camera");
        camera->setTag(engine::Camera::MAIN_CAMERA_TAG);
        camera->addComponent<engine::Camera>();
        manager = engine.createGameObject("ARController")->addComponent<VuforiaPlaceablesManager>();
        manager->OnPlaceableAdded().addListener([this](const std::shared_ptr<Placeable>& p) {
            ++added;
            // Read while the event is running and never reset, so one call with a placeable that
            // is still placed is enough to leave it true.
            addedWhilePlaced = addedWhilePlaced || p->IsPlaced();
        });
        manager->OnPlaceableRemoved().addListener([this](const std::shared_ptr<Placeable>&) { ++removed; });
    }
    // The registry is reached through static calls and does not belong to this engine, so the two
    // types are taken out again before the next test registers them anew.
    ~VuforiaPlaceablesManagerTest() override {
        engine::ComponentRegistry::unregisterType("TestBoxListener");
        engine::ComponentRegistry::unregisterType("TestScaleAdjust");
    }

    void startSdk() {
        platform::MarkerRuntime::of(engine).initialize();
        engine.createGameObject("Marker")->addComponent<platform::MarkerBehaviour>();
    }

    std::shared_ptr<engine::ObjectTemplate> made(const std::string& name, std::vector<std::string> components = {}) {
        engine::NodeTemplate root;
        root.name = name;
        for (auto& type : components) root.components.push_back({type, "{}"});
        return std::make_shared<engine::ObjectTemplate>(name, root, "code", std::weak_ptr<engine::ObjectTemplate::Instances>{});
    }

    std::shared_ptr<Placeable> relative(std::shared_ptr<engine::ObjectTemplate> prefab, glm::vec3 at,
                                        OrientationType orientation = OrientationType::Device) {
        auto p = std::make_shared<Placeable>();
        p->m_PlacementStrategy = PlacementStrategy::RelativeTransform;
        p->m_OrientationType = orientation;
        p->m_Prefab = std::move(prefab);
        p->m_PositionX = at.x;
        p->m_PositionY = at.y;
        p->m_PositionZ = at.z;
        return p;
    }

    void instantiate(const std::shared_ptr<Placeable>& p) {
        struct Host : engine::ComponentOf<Host> {};
        // Made on first use and then shared by the placements of a test. The component is empty
        // and only owns the routines.
        if (!host_) host_ = engine.createGameObject("Caller")->addComponent<Host>();
        host_->startRoutine(manager->InstantiatePlaceable(p, [this](engine::GameObject* instance) {
            reported.push_back(instance);
        }));
    }

    // -1 stands for a missing component or variable. No test expects that scale, so the comparison
    // fails instead of crashing.
    static float scaleOf(engine::GameObject* instance) {
        auto* adjust = instance->getComponent<ScaleAdjust>();
        return adjust && adjust->m_Variable ? adjust->m_Variable->Value : -1.0f;
    }

    testsupport::TempDir device{"quon-vuforia-placeables"};
    engine::Engine engine;
    VuforiaPlaceablesManager* manager = nullptr;
    std::vector<engine::Ref<engine::GameObject>> reported;
    int added = 0, removed = 0;
    bool addedWhilePlaced = false;

private:
    engine::Component* host_ = nullptr;
};

TEST_F(VuforiaPlaceablesManagerTest, RelativeContentIsPlacedAtItsOffsetOnceTheSdkRunsAndReported) {
    auto device = relative(made("Statue"), {0.0f, 0.5f, 3.0f});
    auto ground = relative(made("Bench"), {0.0f, 0.5f, 3.0f}, OrientationType::Ground);
    ground->m_LifecycleTrigger = ARLifecycleState::PlanesFound;  // not used in this mode
    instantiate(device);
    instantiate(ground);
    // Told from within instantiate(): no frame has passed and the SDK is not running, so being
    // added does not mean being placed.
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(engine::Log::contains("[VuforiaPlaceablesManager] instantiating placeable Statue with strategy RelativeTransform"));
    // One second passes, twice the SDK's delay. Nothing is placed, because the delay counts from
    // the start of the SDK and not from the start of the scene.
    engine.step(4);
    EXPECT_FALSE(device->IsPlaced()) << "the SDK has not been started";

    startSdk();
    engine.step();
    EXPECT_FALSE(device->IsPlaced()) << "it starts half a second later";
    engine.step(3);
    ASSERT_TRUE(device->IsPlaced());
    ASSERT_TRUE(ground->IsPlaced());
    // The callback need not come in the same frame as the placement, so one more step is taken
    // before the reports are counted.
    engine.step();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].get(), device->GetInstance());
    EXPECT_TRUE(near(device->GetInstance()->transform().position(), {0.0f, 0.5f, 3.0f}));
    // Both offsets have a height of 0.5. Ground orientation ends up 1.2 m lower than Device, at
    // -0.7, with the same distance ahead.
    EXPECT_TRUE(near(ground->GetInstance()->transform().position(), {0.0f, -0.7f, 3.0f}));
    EXPECT_TRUE(engine::Log::contains("reporting Bench as placed"));
    // A marker listener that never anchors, and a fresh scale variable of 1.
    EXPECT_TRUE(device->GetInstance()->getComponent<VuforiaGestureListener>());
    EXPECT_FALSE(device->GetInstance()->getComponent<ARGestureListener>());
    EXPECT_EQ(device->GetInstance()->getComponent<VuforiaGestureListener>()->PlaceableSettings, device);
    EXPECT_EQ(scaleOf(device->GetInstance()), 1.0f);

    // Added is told before the placeable is marked not placed, so a second placement of a
    // placed one is told while it still reads placed.
    instantiate(device);
    EXPECT_TRUE(addedWhilePlaced);
    manager->DestroyPlaceable(ground);
    // The second call finds the placeable no longer placed and must not tell of another removal.
    manager->DestroyPlaceable(ground);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(ground->IsPlaced());
}

TEST_F(VuforiaPlaceablesManagerTest, FacingTheCameraComesFirstAndThePosesRotationHasTheLastWord) {
    startSdk();
    engine.step(3);
    // From (2, 0, 2) a turn towards the camera at the origin would be 225 degrees about the
    // vertical. The result must be exactly the 90 degrees of the pose, so the pose replaces that
    // turn and is not added to it.
    auto p = relative(made("Sign"), {2.0f, 0.0f, 2.0f});
    p->m_FaceCameraWhenPlaced = true;
    p->m_RotationY = 90.0f;
    instantiate(p);
    // No step is needed here: with the SDK already running the placement completes inside
    // instantiate().
    ASSERT_TRUE(p->IsPlaced());
    EXPECT_TRUE(near(p->GetInstance()->transform().rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))));
    EXPECT_TRUE(engine::Log::contains("rotating Sign to face camera"));

    // On its own, the turn looks at the camera about the vertical; straight below or above
    // the camera there is no direction and nothing turns.
    engine::GameObject* aside = engine.createGameObject("Aside");
    // Lies 1 m below the camera as well as 3 m to the side. The expected forward has no vertical
    // part, so the difference in height is left out of the turn.
    aside->transform().setPosition({3.0f, -1.0f, 0.0f});
    manager->RotateInstanceToCamera(aside->transform());
    EXPECT_TRUE(near(aside->transform().forward(), {-1.0f, 0.0f, 0.0f}));
    engine::GameObject* below = engine.createGameObject("Below");
    below->transform().setPosition({0.0f, -1.0f, 0.0f});
    // A small turn to start with, so that a reset to no rotation would be noticed as well.
    const glm::quat turned = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    below->transform().setRotation(turned);
    manager->RotateInstanceToCamera(below->transform());
    EXPECT_TRUE(near(below->transform().rotation(), turned));
}

TEST_F(VuforiaPlaceablesManagerTest, FittingToTheViewUsesItsWholeHeightAndNeverDividesByZero) {
    startSdk();
    engine.step(3);
    // One case of fitting. Clamped works out 2.31 as Fitted does but is cut to its maximum of 2.
    // Flat would divide by a height of 0 and NoBox has nothing to measure, so both keep the scale
    // of 1.
    struct Row {
        std::string name;
        std::vector<std::string> components;
        float boxHeight;
        float maxScale;
        float expected;
    };
    // A 1 m box 2 m ahead under a 60 degree view: r = 2 x 2 x tan 30 = 2.31.
    for (const Row& row : std::vector<Row>{
             {"Fitted", {"TestBoxListener"}, 1.0f, 5.0f, 2.3094f},
             {"Clamped", {"TestBoxListener"}, 1.0f, 2.0f, 2.0f},
             {"Flat", {"TestBoxListener"}, 0.0f, 5.0f, 1.0f},
             {"NoBox", {}, 1.0f, 5.0f, 1.0f},
             {"OwnAdjust", {"TestBoxListener", "TestScaleAdjust"}, 1.0f, 5.0f, 2.3094f},
         }) {
        SCOPED_TRACE(row.name);
        auto p = relative(made(row.name, row.components), {0.0f, 0.0f, 2.0f});
        p->m_ScaleToFrustumWhenPlaced = true;
        p->m_MaxScale = row.maxScale;
        auto* box = static_cast<engine::BoxCollider*>(nullptr);
        instantiate(p);
        ASSERT_TRUE(p->IsPlaced());
        engine::GameObject* instance = p->GetInstance();
        // The placement has already fitted the instance, but with the size the factory left the
        // box at. So the row's height is set now, the scale put back to 1 and the fitting called
        // again directly. NoBox skips this and is judged by the placement alone.
        if ((box = instance->getComponent<engine::BoxCollider>())) {
            box->setSize({1.0f, row.boxHeight, 1.0f});
            auto* adjust = instance->getComponent<ScaleAdjust>();
            adjust->m_Variable->SetValue(1.0f);
            manager->ScaleInstanceToFrustum(*instance->getComponent<VuforiaGestureListener>(), PoseInfo(), *p);
        }
        EXPECT_NEAR(scaleOf(instance), row.expected, 1e-3f);
        // OwnAdjust brings a scale component of its own while the other rows get one on placement.
        // Either way there must be exactly one, or two of them would set the same object's scale.
        EXPECT_EQ(instance->getComponents<ScaleAdjust>().size(), 1u) << "a template's own one takes the variable";
    }
    EXPECT_TRUE(engine::Log::contains("scaling Fitted to 2.309"));
    EXPECT_TRUE(engine::Log::contains("not scaling NoBox to fit frustum: it has no scaling collider", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::contains("not scaling Flat to fit frustum", engine::LogLevel::Warning));
}

TEST_F(VuforiaPlaceablesManagerTest, UnsupportedStrategiesAndMissingTemplatesPlaceNothing) {
    startSdk();
    engine.step(3);
    // The SDK is running, so it is the strategy alone that stops these placements. Each is refused
    // with an error that names it.
    for (PlacementStrategy strategy :
         {PlacementStrategy::TapOnPlane, PlacementStrategy::CenterScreen, PlacementStrategy::ImageTarget}) {
        SCOPED_TRACE(std::string(toString(strategy)));
        auto p = relative(made("Unsupported"), {0.0f, 0.0f, 1.0f});
        p->m_PlacementStrategy = strategy;
        instantiate(p);
        engine.step(2);
        EXPECT_FALSE(p->IsPlaced());
        EXPECT_TRUE(engine::Log::contains(std::string("strategy ") + std::string(toString(strategy)) +
                                              " is not implemented in the marker mode",
                                          engine::LogLevel::Error));
    }
    // Read after the loop, so that only the placeable without a template is measured against it.
    const int before = added;
    auto empty = relative(nullptr, {0.0f, 0.0f, 1.0f});
    instantiate(empty);
    engine.step(2);
    EXPECT_FALSE(empty->IsPlaced());
    // Without a template the call ends before the added event, which a valid placeable raises at
    // once.
    EXPECT_EQ(added, before);
    // Covers the three strategies as well as the missing template: a placement that fails never
    // calls back, not even with null.
    EXPECT_TRUE(reported.empty());
}

}  // namespace
