/*
 * Checks how placeables get from a template to an instance in the scene for the four placement
 * strategies, and how they are removed again. A test fills in a Placeable, passes it to
 * instantiate, which runs the manager's routine on a caller's object, and then supplies what the
 * strategy waits for: a tap, a plane, a lifecycle state or a tracked image. The placeable counts
 * as placed at once, while the report to the caller may need one more frame, which is why many
 * tests step before they read reported. The request count of the gesture manager is compared
 * before and after to show that finished placements leave nothing waiting.
 */
#include "placeablestoolkit/managers/ARPlaceablesManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/packages/ComponentRegistry.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageCache.h"
#include "engine/packages/PackageRequest.h"
#include "engine/physics/BoxCollider.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/imagetargets/ARImageTargetManager.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/listeners/VuforiaGestureListener.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "tests/placeablestoolkit/GestureFixture.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

constexpr const char* CRANE = "poi-harbour-crane";

// A floor 1.3 m down that the camera, straight above the origin and looking down, sees only
// from the second second on.
constexpr const char* LATE_FLOOR = R"({"timeline": [
    {"time": 0, "session": "tracking", "camera_position": [0, 0, 0], "camera_rotation": [90, 0, 0]},
    {"time": 1, "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]}]}]})";

// Within a tenth of a millimetre, as the units are metres.
bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-4f; }
// A quaternion and its negative describe the same rotation, hence the absolute value. The dot
// product is the cosine of half the angle between the two, so the limit of 1e-5 allows about half
// a degree.
bool near(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// Components that the code-made templates name.
struct TemplateComponents {
    TemplateComponents() {
        engine::ComponentRegistry::registerFactory("TestARListener", [](engine::GameObject& o, std::string_view) {
            auto* listener = o.addComponent<ARGestureListener>();
            listener->positionTransform = &o;
            listener->rotationTransform = &o;
            listener->m_LockByTap = true;  // tells the template's own listener apart
            return static_cast<engine::Component*>(listener);
        });
        // A listener with a 1 m box to fit to the view, as a template brings it.
        engine::ComponentRegistry::registerFactory("TestScaledListener", [](engine::GameObject& o, std::string_view) {
            // Has a collider to measure, which the plain listener lacks; fitting an object to the
            // view needs its size. The lock flag stays at its default here.
            auto* listener = o.addComponent<ARGestureListener>();
            listener->positionTransform = &o;
            listener->rotationTransform = &o;
            listener->m_ScalingCollider = o.addComponent<engine::BoxCollider>();
            return static_cast<engine::Component*>(listener);
        });
        // A listener of a different type, for the case in which a template brings one that the AR
        // scene cannot use in place of its own.
        engine::ComponentRegistry::registerFactory("TestOtherListener", [](engine::GameObject& o, std::string_view) {
            return static_cast<engine::Component*>(o.addComponent<VuforiaGestureListener>());
        });
    }
    ~TemplateComponents() {
        engine::ComponentRegistry::unregisterType("TestARListener");
        engine::ComponentRegistry::unregisterType("TestScaledListener");
        engine::ComponentRegistry::unregisterType("TestOtherListener");
    }
};

class ARPlaceablesManagerTest : public GestureFixture {
protected:
    // Hides the fixture's start to use a floor that appears late by default, and counts the
    // manager's added and removed events. It has to come before the other helpers, since they use
    // the placeables pointer set here.
    void start(const std::string& world = LATE_FLOOR) {
        GestureFixture::start(world);
        placeables = ar.placeables;
        placeables->OnPlaceableAdded().addListener([this](const std::shared_ptr<Placeable>&) { ++added; });
        placeables->OnPlaceableRemoved().addListener([this](const std::shared_ptr<Placeable>&) { ++removed; });
    }

    // The crane of the sample content, put into the device's package cache and loaded from it.
    std::shared_ptr<engine::ObjectTemplate> crane() {
        if (!crane_) {
            const std::filesystem::path file = std::filesystem::path(QUON_BINARY_DIR) / "sample/Android" / CRANE;
            const auto archive = engine::PackageArchive::read(file);
            EXPECT_TRUE(archive) << file;
            if (!archive) return nullptr;
            const engine::Hash128 hash = archive->contentHash();
            EXPECT_TRUE(engine::PackageCache::of(engine).put(CRANE, hash, file));
            auto request = engine::ContentPackage::loadFromCacheAsync(engine, CRANE, hash);
            EXPECT_TRUE(engine.stepUntil([&] { return request->isDone(); }, 10));
            EXPECT_TRUE(request->package()) << request->error();
            if (!request->package()) return nullptr;
            crane_ = request->package()->loadAsset<engine::ObjectTemplate>("PrefabParent");
        }
        return crane_;
    }

    // A template made here: a root with the named components and a child box.
    std::shared_ptr<engine::ObjectTemplate> made(const std::string& name, std::vector<std::string> components = {}) {
        engine::NodeTemplate root;
        root.name = name;
        for (auto& type : components) root.components.push_back({type, "{}"});
        engine::NodeTemplate child;
        child.name = "Box";
        child.position = {0, 0.5f, 0};
        root.children.push_back(child);
        return std::make_shared<engine::ObjectTemplate>(name, root, "code", std::weak_ptr<engine::ObjectTemplate::Instances>{});
    }

    // Sets only the strategy and the template. Other settings have to be made before instantiate,
    // since placement may happen inside that call.
    std::shared_ptr<Placeable> placeable(PlacementStrategy strategy, std::shared_ptr<engine::ObjectTemplate> prefab) {
        auto p = std::make_shared<Placeable>();
        p->m_PlacementStrategy = strategy;
        p->m_Prefab = std::move(prefab);
        return p;
    }

    // Runs InstantiatePlaceable on a caller's object, as the POI placement does; the
    // instances it reports are collected in `reported`.
    void instantiate(const std::shared_ptr<Placeable>& p) {
        struct Host : engine::ComponentOf<Host> {};
        // One caller object serves all placements of a test, so several of them run side by side
        // as routines of the same component.
        if (!host_) host_ = engine.createGameObject("Caller")->addComponent<Host>();
        host_->startRoutine(placeables->InstantiatePlaceable(p, [this](engine::GameObject* instance) {
            reported.push_back(instance);
        }));
        // Starting forgets the placeable's listeners, so this one joins afterwards.
        p->OnPlaced.addListener([this] { ++onPlaced; });
    }

    // Plays the world up to that session time.
    void until(double seconds) {
        ASSERT_TRUE(engine.stepUntil([&] { return platform::ARFramework::deviceOf(engine).sessionTime() >= seconds; },
                                     200));
    }

    static ARGestureListener* listenerOf(engine::GameObject* instance) {
        return instance ? instance->getComponent<ARGestureListener>() : nullptr;
    }
    // Returns -1 if there is no ScaleAdjust or it has no variable. The tests expect 1 or more, so
    // a missing part shows as a wrong scale and not as a crash.
    static float scaleOf(engine::GameObject* instance) {
        auto* adjust = instance->getComponent<ScaleAdjust>();
        return adjust && adjust->m_Variable ? adjust->m_Variable->Value : -1.0f;
    }

    TemplateComponents components;
    ARPlaceablesManager* placeables = nullptr;
    // References and not plain pointers, because tests destroy instances: a reference reads as
    // empty once its object is gone.
    std::vector<engine::Ref<engine::GameObject>> reported;
    int added = 0, removed = 0, onPlaced = 0;

private:
    std::shared_ptr<engine::ObjectTemplate> crane_;
    engine::Component* host_ = nullptr;
};

TEST_F(ARPlaceablesManagerTest, APlacedObjectIsFittedToTheViewAndTurnedToTheCameraWhenAsked) {
    // Looking down at 30 degrees onto a floor ahead.
    start(R"({"timeline": [{"time": 0, "session": "tracking", "camera_rotation": [30, 0, 0],
        "planes": [{"id": 1, "center": [0, -1.3, 2], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]}]}]})");
    auto p = placeable(PlacementStrategy::TapOnPlane, made("Sign", {"TestScaledListener"}));
    p->m_ScaleToFrustumWhenPlaced = true;
    p->m_FaceCameraWhenPlaced = true;
    // A wide range, so that the fitted size decides the scale and not one of the limits.
    p->m_MinScale = 0.1f;
    p->m_MaxScale = 50.0f;
    instantiate(p);
    // The camera is 1.3 m above the floor and looks down at 30 degrees, so the centre ray hits
    // after 1.3 / sin 30 = 2.6 m, about 2.25 m ahead and inside the plane.
    tap(CENTER);
    engine.step();
    ASSERT_EQ(reported.size(), 1u);
    engine::GameObject* sign = reported[0].get();
    EXPECT_GT(scaleOf(sign), 1.0f) << "a 1 m box some 2.6 m away is fitted larger";
    EXPECT_LE(scaleOf(sign), 50.0f);
    // The sign stands ahead along z, so facing the camera means turning back to -z. The y of 0
    // shows that it only turns about the vertical and does not tilt up to the camera above it.
    EXPECT_TRUE(near(sign->transform().forward(), {0, 0, -1})) << "turned towards the camera";
}

TEST_F(ARPlaceablesManagerTest, APlaceableWithoutTemplatePlacesNothingAndRaisesNothing) {
    start();
    auto p = placeable(PlacementStrategy::TapOnPlane, nullptr);
    // Taken before the call so that even a request that is made and left behind would show.
    const std::size_t requests = ar.gestures->requestCount();
    instantiate(p);
    EXPECT_EQ(ar.gestures->requestCount(), requests);
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(engine::Log::contains("instantiating placeable"));
}

TEST_F(ARPlaceablesManagerTest, TapOnPlaneIgnoresTapsThatHitNothingAndPlacesOnTheFirstThatHits) {
    start();
    // Uses the packaged crane, so this test also covers a template that comes out of the package
    // cache with its components and tags.
    auto p = placeable(PlacementStrategy::TapOnPlane, crane());
    instantiate(p);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(engine::Log::contains("[ARPlaceablesManager] instantiating placeable PrefabParent with strategy TapOnPlane"));
    // Counted with the tap request already waiting, which is why one less is expected once the
    // object is placed.
    const std::size_t requests = ar.gestures->requestCount();

    tap(CENTER);  // no plane yet
    EXPECT_FALSE(p->IsPlaced());
    // The same request is still waiting: a tap that hits nothing does not use it up.
    EXPECT_EQ(ar.gestures->requestCount(), requests);
    until(1.2);
    // The camera looks straight down with its upper edge towards positive z, so a tap 200 pixels
    // above the centre hits the floor at a positive z. A placement at the screen centre instead of
    // the tap would end at 0.
    tap(CENTER + glm::vec2(0, 200));
    ASSERT_TRUE(p->IsPlaced());
    engine.step();
    ASSERT_EQ(reported.size(), 1u);
    engine::GameObject* instance = reported[0].get();
    ASSERT_EQ(instance, p->GetInstance());
    EXPECT_EQ(instance->tag(), "Instantiate") << "the sample's crane";
    EXPECT_NEAR(instance->transform().position().y, -1.3f, 1e-4f);
    EXPECT_GT(instance->transform().position().z, 0.1f) << "where the tap hit, above the centre";
    // The manager wires the listener itself: it links it to the placeable, makes the instance the
    // target for position and rotation, and hands it the anchor manager of the scene.
    ARGestureListener* listener = listenerOf(instance);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->PlaceableSettings, p);
    EXPECT_EQ(listener->positionTransform.get(), instance);
    EXPECT_EQ(listener->m_ARAnchorManager.get(), ar.anchors);
    EXPECT_TRUE(listener->IsAnchored()) << "anchored to the floor it was put on";
    EXPECT_EQ(listener->TrackableId, (platform::TrackableId{1, 0}));
    EXPECT_EQ(scaleOf(instance), 1.0f);
    EXPECT_TRUE(engine::Log::contains("[ARPlaceablesManager] reporting PrefabParent as placed"));
    EXPECT_EQ(ar.gestures->requestCount(), requests - 1) << "the tap request is gone";

    // A second tap finds no request any more, so it neither reports nor places another instance.
    tap(CENTER);
    engine.step();
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(onPlaced, 1);
    EXPECT_EQ(added, 1);
}

TEST_F(ARPlaceablesManagerTest, SeveralPlacementsInFlightEachReportTheirOwnInstanceWithAFreshScale) {
    start();
    auto first = placeable(PlacementStrategy::TapOnPlane, crane());
    auto second = placeable(PlacementStrategy::TapOnPlane, made("Buoy"));
    instantiate(first);
    instantiate(second);
    until(1.2);
    // One tap answers both because each placement has its own request. Compare CenterScreen, where
    // each tap confirms one placement.
    tap(CENTER);  // both wait for the same tap
    engine.step();
    ASSERT_EQ(reported.size(), 2u);
    // The instances are matched with their placeables, since a result shared between the routines
    // would report the same object twice.
    EXPECT_EQ(reported[0].get(), first->GetInstance());
    EXPECT_EQ(reported[1].get(), second->GetInstance());
    EXPECT_EQ(reported[1]->name(), "Buoy");
    EXPECT_EQ(added, 2);
    EXPECT_EQ(onPlaced, 2);

    // A placement again starts from a fresh variable of 1; the old instance stays unscaled
    // by it.
    auto* oldAdjust = first->GetInstance()->getComponent<ScaleAdjust>();
    oldAdjust->SetValue(3.0f);
    // Holds the variable beyond the life of the old instance, so that its value can still be
    // checked after the second placement.
    const auto oldVariable = oldAdjust->m_Variable;
    placeables->DestroyPlaceable(first);
    EXPECT_EQ(removed, 1);
    instantiate(first);
    tap(CENTER);
    engine.step();
    ASSERT_EQ(reported.size(), 3u);
    ASSERT_TRUE(reported[2]);
    // The scale of 3 given to the old instance does not carry over, as it would if the variable
    // belonged to the placeable or the template.
    EXPECT_EQ(scaleOf(reported[2].get()), 1.0f);
    EXPECT_NE(reported[2]->getComponent<ScaleAdjust>()->m_Variable, oldVariable);
    EXPECT_EQ(oldVariable->Value, 3.0f);
    EXPECT_EQ(added, 3);
    // Also shows that starting clears the old listeners. The first placeable would otherwise have
    // two by now and the count would be 4.
    EXPECT_EQ(onPlaced, 3);
}

TEST_F(ARPlaceablesManagerTest, TheTemplatesOwnARListenerIsKeptAndAListenerOfAnotherKindGetsOneBeside) {
    start(FLOOR);
    auto own = placeable(PlacementStrategy::TapOnPlane, made("Own", {"TestARListener"}));
    auto other = placeable(PlacementStrategy::TapOnPlane, made("Other", {"TestOtherListener"}));
    instantiate(own);
    instantiate(other);
    tap(CENTER);
    engine.step();
    ASSERT_EQ(reported.size(), 2u);
    // A second listener on the same object would answer each gesture twice, so the template's own
    // is reused and only its settings are filled in.
    EXPECT_EQ(reported[0]->getComponents<ARGestureListener>().size(), 1u);
    EXPECT_TRUE(listenerOf(reported[0].get())->m_LockByTap) << "the template's own";
    EXPECT_EQ(listenerOf(reported[0].get())->PlaceableSettings, own);
    EXPECT_NE(reported[1]->getComponent<VuforiaGestureListener>(), nullptr);
    // The foreign listener is left in place and an AR listener is added next to it, with its
    // targets set to the instance as usual.
    ASSERT_NE(listenerOf(reported[1].get()), nullptr);
    EXPECT_EQ(listenerOf(reported[1].get())->rotationTransform.get(), reported[1].get());
}

TEST_F(ARPlaceablesManagerTest, CenterScreenShowsNoSilhouetteWithoutAPlaneAndAConfirmingTapWaitsForOne) {
    // Looking up a little, the centre sees no plane while the bottom of the screen does.
    start(R"({"timeline": [
        {"time": 0, "session": "tracking", "camera_position": [0, 0, 0], "camera_rotation": [-10, 0, 0],
         "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]}]},
        {"time": 1, "camera_rotation": [90, 0, 0]},
        {"time": 2, "camera_position": [0.4, 0, -0.2], "camera_rotation": [90, 30, 0]}]})");
    // Half of a screen of 1080 by 1920 pixels; previews are aimed from this point.
    EXPECT_EQ(placeables->centerScreen, glm::vec2(540, 960));
    auto p = placeable(PlacementStrategy::CenterScreen, crane());
    p->m_SilhouetteType = SilhouetteType::Shade;
    p->m_SilhouetteShadeWidth = 2.0f;
    p->m_SilhouetteShadeDepth = 3.0f;
    p->m_SilhouetteMaterial = std::make_shared<engine::Material>("Shade");
    instantiate(p);
    // Includes two requests of this placeable, one that keeps aiming the preview and one that
    // waits for the confirming tap. Both are gone at the end of the test.
    const std::size_t requests = ar.gestures->requestCount();
    engine.step(3);
    EXPECT_FALSE(placeables->SilhouetteInstance);

    // The floor can be hit at this point of the screen, so only the missing preview stops the
    // placement. The confirmation request must survive, or the object could never be placed.
    tap({540, 50});  // confirms before any preview: nothing, and the next tap counts
    EXPECT_TRUE(engine::Log::contains("[ARPlaceablesManager] confirming silhouette for PrefabParent"));
    EXPECT_FALSE(p->IsPlaced());
    EXPECT_EQ(ar.gestures->requestCount(), requests);

    // The camera now looks straight down from the origin, so the centre hits the floor right below
    // it and the preview appears there.
    until(1.2);
    engine::GameObject* silhouette = placeables->SilhouetteInstance.get();
    ASSERT_NE(silhouette, nullptr);
    EXPECT_EQ(silhouette->name(), "Silhouette");
    EXPECT_TRUE(near(silhouette->transform().position(), {0, -1.3f, 0}));
    ASSERT_EQ(silhouette->transform().childCount(), 1u);
    const engine::Transform& quad = *silhouette->transform().child(0);
    // Width and depth become x and y of the quad, because the quad is built upright and then laid
    // flat.
    EXPECT_EQ(quad.localScale(), glm::vec3(2, 3, 1));
    EXPECT_TRUE(near(quad.rotation() * glm::vec3(0, 0, -1), {0, 1, 0})) << "lies flat, facing up";
    auto* frozen = listenerOf(silhouette);
    ASSERT_NE(frozen, nullptr);
    // The preview carries a listener like a real instance, so it is locked against drag, rotation
    // and the gestures that would change the lock. Otherwise the confirming tap could also act on
    // the preview.
    EXPECT_TRUE(frozen->IsDragLocked() && frozen->IsRotateLocked() && !frozen->AllowLockByTap() &&
                !frozen->AllowUnlockByLongPress());
    EXPECT_TRUE(frozen->m_AnchorPaused);
    EXPECT_FALSE(frozen->IsAnchored()) << "a preview is never anchored";

    until(2.2);  // the camera moved and turned: the preview follows the centre
    EXPECT_TRUE(near(silhouette->transform().position(), {0.4f, -1.3f, -0.2f}));
    // Turned by hand, with no frame before the tap that could aim the preview again. The instance
    // can only get these 40 degrees by copying the preview.
    silhouette->transform().setRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
    // Away from the centre on purpose: the tap only confirms, and the object goes where the
    // preview is and not where the finger was.
    tap(CENTER + glm::vec2(300, 300));
    engine.step();
    ASSERT_EQ(reported.size(), 1u);
    engine::GameObject* instance = reported[0].get();
    EXPECT_TRUE(near(instance->transform().position(), {0.4f, -1.3f, -0.2f}));
    EXPECT_TRUE(near(instance->transform().rotation(), glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0))));
    // The pause is for the preview only; the placed instance may be anchored.
    EXPECT_FALSE(listenerOf(instance)->m_AnchorPaused);
    EXPECT_FALSE(placeables->SilhouetteInstance);
    EXPECT_FALSE(engine.find("Silhouette")) << "destroyed with the confirmation";
    EXPECT_EQ(ar.gestures->requestCount(), requests - 2) << "no preview and no confirmation wait any more";
}

TEST_F(ARPlaceablesManagerTest, TwoCenterScreenPlaceablesInFlightArePlacedByTwoTaps) {
    start(FLOOR);
    auto first = placeable(PlacementStrategy::CenterScreen, crane());
    // Gives the first placeable an outline with its own name, so the name of the preview tells
    // whose turn it is.
    first->m_Silhouette = made("CraneOutline");
    auto second = placeable(PlacementStrategy::CenterScreen, made("Buoy"));
    // No silhouette template: a shade instead, with a warning.
    instantiate(first);
    instantiate(second);
    engine.step(2);
    ASSERT_TRUE(placeables->SilhouetteInstance);
    // Both placements wait, but only one preview is shown at a time, and the one started first has
    // it.
    EXPECT_EQ(placeables->SilhouetteInstance->name(), "CraneOutline");
    EXPECT_TRUE(listenerOf(placeables->SilhouetteInstance.get())->m_AnchorPaused);
    EXPECT_EQ(placeables->previewsWaiting(), 2u);

    // Confirms the placeable whose preview is shown. The second keeps waiting, and the extra frame
    // lets its own preview take over.
    tap(CENTER);
    engine.step(2);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].get(), first->GetInstance());
    ASSERT_TRUE(placeables->SilhouetteInstance) << "the second one's preview shows again";
    EXPECT_EQ(placeables->SilhouetteInstance->name(), "Silhouette");
    EXPECT_TRUE(engine::Log::contains("no silhouette template for Buoy, showing a shade"));

    tap(CENTER);
    engine.step();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].get(), second->GetInstance());
    EXPECT_EQ(reported[1]->name(), "Buoy");
    EXPECT_EQ(placeables->previewsWaiting(), 0u);
    EXPECT_EQ(onPlaced, 2);
}

TEST_F(ARPlaceablesManagerTest, RelativeToTheGroundFirstAssumesTheDeviceHeightThenStandsAboveThePlaneBelow) {
    start();
    auto p = placeable(PlacementStrategy::RelativeTransform, crane());
    p->m_PositionX = 0.5f;
    p->m_PositionY = 0.5f;
    p->m_PositionZ = 1.0f;
    // The two angles show the order of turning. About x first, forward goes to (0,-1,0) and the
    // turn about y leaves it there; the other way round it would end at (1,0,0).
    p->m_RotationX = 90.0f;
    p->m_RotationY = 90.0f;
    instantiate(p);  // Scanning is reached at once
    ASSERT_TRUE(p->IsPlaced());
    engine::GameObject* instance = p->GetInstance();
    // No plane is known yet, so the ground is assumed 1.2 m below the device: 0.5 - 1.2 = -0.7.
    EXPECT_TRUE(near(instance->transform().position(), {0.5f, -0.7f, 1.0f}));
    // About z, then x, then y: forward turns down about x and stays there about y.
    EXPECT_TRUE(near(instance->transform().rotation() * glm::vec3(0, 0, 1), {0, -1, 0}));

    // The floor is found at -1.3 and the height is worked out again: -1.3 + 0.5 = -0.8. Only y
    // changes, x and z stay as placed.
    until(1.2);
    EXPECT_TRUE(near(instance->transform().position(), {0.5f, -0.8f, 1.0f})) << "0.5 above the floor";
    ARGestureListener* listener = listenerOf(instance);
    EXPECT_TRUE(listener->IsAnchored());
    EXPECT_EQ(listener->AnchorStrategy, AnchorStrategy::Plane);
    EXPECT_EQ(listener->TrackableId, (platform::TrackableId{1, 0}));

    // Once the instance is gone its request goes with it, and nothing moves any more.
    const std::size_t requests = ar.gestures->requestCount();
    // The request for the ground is still active after the correction, so it has to end with the
    // instance; a request left behind would act on a destroyed object.
    engine.destroy(instance);
    engine.step(2);
    EXPECT_EQ(ar.gestures->requestCount(), requests - 1);
}

TEST_F(ARPlaceablesManagerTest, RelativeToTheDeviceIsAnchoredToThePlaneBelowWithoutMoving) {
    start();
    auto p = placeable(PlacementStrategy::RelativeTransform, crane());
    // The offset counts from the device and not from the floor, so a plane found later may give an
    // anchor but must not change the height.
    p->m_OrientationType = OrientationType::Device;
    p->m_PositionY = -0.4f;
    p->m_PositionZ = 2.0f;
    p->m_LifecycleTrigger = ARLifecycleState::PlanesFound;
    instantiate(p);
    EXPECT_FALSE(p->IsPlaced()) << "waits for the planes";
    until(1.5);
    ASSERT_TRUE(p->IsPlaced());
    engine::GameObject* instance = p->GetInstance();
    // Two more frames, in which a correction towards the floor would show if one took place.
    engine.step(2);
    // The camera looks straight down, yet the 2 m stay along z: the offset is not tilted with the
    // device.
    EXPECT_TRUE(near(instance->transform().position(), {0, -0.4f, 2.0f}));
    ARGestureListener* listener = listenerOf(instance);
    EXPECT_TRUE(listener->IsAnchored());
    EXPECT_EQ(listener->AnchorStrategy, AnchorStrategy::Plane);
    // Being anchored means hanging below the anchor's transform, so the instance moves along when
    // the anchor is adjusted.
    EXPECT_EQ(instance->transform().parent(), &listener->GetAnchor()->transform());
}

TEST_F(ARPlaceablesManagerTest, ImageTargetsTakeTheImagesRotationOnlyWhenAskedAlsoWhileFollowing) {
    start(R"({"library": ["harbour-poster"], "timeline": [
        {"time": 0, "session": "tracking"},
        {"time": 0.5, "images": [{"name": "harbour-poster", "position": [0.2, 0.1, 1.5], "rotation": [90, 0, 0]}]},
        {"time": 1.0, "images": [{"name": "harbour-poster", "position": [0.3, 0.1, 1.4], "rotation": [90, 20, 0]}]}]})");
    platform::Pose seen;
    // Asks for the same image before the placeables do, so seen holds the pose that they were
    // given in the same frame and can serve as the expected value.
    ar.imageTargets->RequestPoseForReferenceImage(
        "harbour-poster", [&](const platform::Pose& pose) { seen = pose; }, SubscriptionType::Persistent);
    std::vector<std::shared_ptr<Placeable>> all;
    // Two placeables on one image that differ only in whether they take its rotation.
    for (bool respect : {false, true}) {
        auto p = placeable(PlacementStrategy::ImageTarget, made(respect ? "Turned" : "Upright"));
        p->m_ReferenceImageName = "harbour-poster";
        p->m_RespectPoseRotation = respect;
        // Without this flag the pose would be used once; with it the instance follows the image
        // after it was placed.
        p->m_UpdatePositionToTarget = true;
        instantiate(p);
        all.push_back(p);
    }
    EXPECT_TRUE(ar.imageTargets->enabled());
    until(0.6);
    ASSERT_TRUE(all[0]->IsPlaced() && all[1]->IsPlaced());
    for (int frame = 0; frame < 2; ++frame) {
        engine::GameObject* upright = all[0]->GetInstance();
        engine::GameObject* turned = all[1]->GetInstance();
        EXPECT_TRUE(near(upright->transform().position(), seen.position));
        // The quaternion is written with w first, so this is no rotation at all, although the
        // image lies turned by 90 degrees about x.
        EXPECT_TRUE(near(upright->transform().rotation(), glm::quat(1, 0, 0, 0)));
        EXPECT_TRUE(near(turned->transform().position(), seen.position));
        EXPECT_TRUE(near(turned->transform().rotation(), seen.rotation));
        until(1.1);  // moved and turned: both follow, only one turns
        EXPECT_TRUE(near(seen.position, {0.3f, 0.1f, 1.4f}));
    }
    // Following moves the instances that exist; it neither places nor reports again.
    EXPECT_EQ(reported.size(), 2u);

    // A gone instance, or one without a listener, is no longer followed.
    all[1]->GetInstance()->transform().setPosition({5, 5, 5});
    engine.destroyImmediate(listenerOf(all[1]->GetInstance()));
    engine.destroy(all[0]->GetInstance());
    engine.step(2);
    EXPECT_EQ(all[1]->GetInstance()->transform().position(), glm::vec3(5, 5, 5));
}

TEST_F(ARPlaceablesManagerTest, ARunTimePictureIsAddedAndPlacedOn) {
    start(R"({"timeline": [
        {"time": 0, "session": "tracking"},
        {"time": 0.5, "images": [{"name": "leaflet", "position": [0, -0.5, 1], "rotation": [90, 0, 0]}]}]})");
    auto p = placeable(PlacementStrategy::ImageTarget, crane());
    // Sends the placement through the run-time request, which needs the picture and its width in
    // metres besides the name. The timeline has no library entry, so the image can only be known
    // by being added.
    p->m_ReferenceRuntimeImage = true;
    p->m_ReferenceImageName = "leaflet";
    p->m_ReferenceImageTexture = std::make_shared<engine::Texture>(8, 8);
    p->m_TargetWidth = 0.21f;
    instantiate(p);
    until(1.0);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(near(reported[0]->transform().position(), {0, -0.5f, 1}));
    // Exists only once a run-time image was asked for, which shows that the placement did not go
    // through the fixed library.
    ASSERT_NE(ar.imageTargets->runtimeLibrary(), nullptr);
}

TEST_F(ARPlaceablesManagerTest, AManagerThatIsGoneTakesItsRequestsWithItAndLeavesTheCallerWaiting) {
    start(FLOOR);
    auto tapped = placeable(PlacementStrategy::TapOnPlane, crane());
    auto previewed = placeable(PlacementStrategy::CenterScreen, made("Buoy"));
    instantiate(tapped);
    instantiate(previewed);
    // Destroyed at once while one placement waits for a tap and the other shows a preview. The
    // pointer must not be used from here on.
    engine.destroyImmediate(placeables);
    tap(CENTER);
    engine.step(2);
    EXPECT_FALSE(tapped->IsPlaced());
    EXPECT_FALSE(previewed->IsPlaced());
    // The caller's routines are not told that the manager is gone; they go on waiting and never
    // receive an instance.
    EXPECT_TRUE(reported.empty());
}

TEST_F(ARPlaceablesManagerTest, DestroyingRemovesOnlyWhatIsPlacedAndReportsAGoneInstanceToo) {
    start(FLOOR);
    auto p = placeable(PlacementStrategy::TapOnPlane, crane());
    placeables->DestroyPlaceable(p);
    EXPECT_EQ(removed, 0) << "not placed: nothing happens";
    EXPECT_FALSE(engine::Log::contains("destroying placeable"));

    instantiate(p);
    tap(CENTER);
    // A reference, so that it reads as empty after the object is destroyed; a plain pointer would
    // dangle.
    engine::Ref<engine::GameObject> instance(p->GetInstance());
    ASSERT_TRUE(instance);
    // The placeable is free again as soon as the call returns, but the object itself stays until
    // the end of the frame, hence the step before it is checked.
    placeables->DestroyPlaceable(p);
    EXPECT_FALSE(p->IsPlaced());
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(engine::Log::contains("[ARPlaceablesManager] destroying placeable PrefabParent"));
    engine.step();
    EXPECT_FALSE(instance) << "destroyed at the end of the frame";

    instantiate(p);
    tap(CENTER);
    ASSERT_TRUE(p->IsPlaced());
    // The placeable still counts as placed although its instance is gone. Destroying it then
    // clears that state and reports the removal, so listeners that keep a list stay correct.
    engine.destroyImmediate(p->GetInstance());  // gone with its scene
    placeables->DestroyPlaceable(p);
    EXPECT_FALSE(p->IsPlaced());
    EXPECT_EQ(removed, 2);
    // Now it is no longer placed, so a repeated call changes nothing and the event is not raised a
    // second time.
    placeables->DestroyPlaceable(p);
    EXPECT_EQ(removed, 2);
}

}  // namespace
