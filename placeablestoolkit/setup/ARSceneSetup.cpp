/*
 * Builds the AR object tree in code and returns pointers to its parts. The order follows the
 * dependencies: configuration, session, origin with its tracking managers, camera, and last the
 * controller, whose components are handed the ones made before them. The whole build runs inside
 * one awake batch, so the components wake with their references already set.
 */
#include "placeablestoolkit/setup/ARSceneSetup.h"

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Material.h"
#include "placeablestoolkit/config/PlaceablesGlobalConfig.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/imagetargets/ARImageTargetManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "platform/ar/ARAnchorManager.h"
#include "platform/ar/ARCameraManager.h"
#include "platform/ar/AROcclusionManager.h"
#include "platform/ar/ARPlaneManager.h"
#include "platform/ar/ARPointCloudManager.h"
#include "platform/ar/ARRaycastManager.h"
#include "platform/ar/ARSession.h"
#include "platform/ar/ARSessionOrigin.h"
#include "platform/ar/ARTrackedImageManager.h"

namespace RerivavOveda::PlaceablesToolkit {

ARSceneSetup ARSceneSetup::build(engine::Engine& engine, engine::Transform* parent) {
    // Kept in a local variable so that the batch lasts until the function returns. Ending it
    // earlier would let components wake before the assignments below have reached them.
    auto batch = engine.beginAwakeBatch();
    ARSceneSetup s;

    auto config = PlaceablesGlobalConfig::Load(engine);
    if (!config) {
        config = std::make_shared<PlaceablesGlobalConfig>();
        // Registered under the name that Load looks for, so later loads and a second build share
        // this object instead of each making their own.
        engine.resources().add(std::string(PlaceablesGlobalConfig::k_ConfigObjectName), config);
    }
    s.config = config;

    s.session = engine.createGameObject(std::string(SESSION), parent)->addComponent<platform::ARSession>();

    engine::GameObject* origin = engine.createGameObject(std::string(ORIGIN), parent);
    s.origin = origin->addComponent<platform::ARSessionOrigin>();
    s.planes = origin->addComponent<platform::ARPlaneManager>();
    s.pointClouds = origin->addComponent<platform::ARPointCloudManager>();
    s.raycasts = origin->addComponent<platform::ARRaycastManager>();
    s.anchors = origin->addComponent<platform::ARAnchorManager>();
    s.trackedImages = origin->addComponent<platform::ARTrackedImageManager>();
    s.trackedImages->setEnabled(false);

    // The camera is a child of the origin, so moving or turning the origin carries the camera's
    // view along with it.
    engine::GameObject* camera = engine.createGameObject(std::string(CAMERA), &origin->transform());
    camera->setTag(engine::Camera::MAIN_CAMERA_TAG);
    s.camera = camera->addComponent<engine::Camera>();
    s.camera->setNearClipPlane(0.1f);
    s.cameraManager = camera->addComponent<platform::ARCameraManager>();
    s.occlusion = camera->addComponent<platform::AROcclusionManager>();
    s.occlusion->setEnabled(false);
    // Parenting alone does not tell the origin which camera is its own; it is handed over here,
    // once the camera component exists.
    s.origin->setCamera(s.camera);

    // ScaleSliderController looks this object up by name through its own constant, "ARController",
    // so the two names must change together.
    engine::GameObject* controller = engine.createGameObject(std::string(CONTROLLER), parent);
    controller->setTag(PLACEABLES_TAG);
    s.logger = controller->addComponent<SessionLogger>();
    s.infiniteMock = controller->addComponent<AndroidInifiteMock>();
    s.infiniteMock->m_TransMat = std::make_shared<engine::Material>("Transparent");
    // The two materials differ in alpha: 0 makes this one fully see-through, while 0.35 leaves the
    // debug one as a blue tint with the scene showing through.
    s.infiniteMock->m_TransMat->setColor({1.0f, 1.0f, 1.0f, 0.0f});
    s.infiniteMock->m_Debugmat = std::make_shared<engine::Material>("Debug");
    s.infiniteMock->m_Debugmat->setColor({0.2f, 0.6f, 1.0f, 0.35f});

    s.lifecycle = controller->addComponent<ARLifecycleManager>();
    s.lifecycle->m_PlaneManager = s.planes;
    s.lifecycle->m_AndroidInfiniteMock = s.infiniteMock;
    s.lifecycle->m_PointCloudManager = s.pointClouds;
    s.lifecycle->m_OcclusionManager = s.occlusion;
    // The lifecycle manager gets the same configuration object that is returned in the result, so
    // changes made through either are seen by both.
    s.lifecycle->m_Config = config;

    s.imageTargets = controller->addComponent<ARImageTargetManager>();
    s.imageTargets->m_ARSession = s.session;
    s.imageTargets->m_ARTrackedImageManager = s.trackedImages;
    s.imageTargets->m_DebugDistance = 1.0f;

    s.gestures = controller->addComponent<ARGestureManager>();
    s.gestures->m_SessionOrigin = s.origin;
    s.gestures->m_RaycastManager = s.raycasts;

    // Added last because it refers to the lifecycle, image target and gesture managers created
    // above; moving it up would hand it null pointers.
    s.placeables = controller->addComponent<ARPlaceablesManager>();
    s.placeables->m_LifecycleManager = s.lifecycle;
    s.placeables->m_ImageTargetManager = s.imageTargets;
    s.placeables->m_ARAnchorManager = s.anchors;
    s.placeables->m_GestureManager = s.gestures;
    s.placeables->m_SessionOrigin = s.origin;
    // Apart from the shared configuration, the result holds plain pointers that own nothing: they
    // are valid only as long as the engine keeps the objects, and copying the struct copies no
    // objects.
    return s;
}

}  // namespace RerivavOveda::PlaceablesToolkit
