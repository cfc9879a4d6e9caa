#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace platform {
class ARSession;
class ARSessionOrigin;
class ARCameraManager;
class AROcclusionManager;
class ARPlaneManager;
class ARPointCloudManager;
class ARRaycastManager;
class ARAnchorManager;
class ARTrackedImageManager;
}  // namespace platform

namespace RerivavOveda::PlaceablesToolkit {

class ARLifecycleManager;
class AndroidInifiteMock;
class ARImageTargetManager;
class ARGestureManager;
class ARPlaceablesManager;
class SessionLogger;
class PlaceablesGlobalConfig;

// The AR part of a scene, as the AR scenes' editor content has it: "AR Session" (the session,
// frame rates not matched until an image is asked for), "AR Session Origin" with the plane,
// point-cloud, raycast, anchor and tracked-image managers (the image tracker off until a request
// enables it) and its child "AR Camera" (the main camera, with the camera and occlusion
// managers, occlusion off), and "ARController" (tagged "PlaceablesManager") with the session
// logger, the lifecycle manager, the infinite mock (transparent on devices, a visible material
// in the editor), the image target manager, the gesture manager and the placeables manager, all
// wired to each other. The configuration asset is the one registered in Resources under its
// fixed name, made and registered when there is none. Scene builders (the AR camera scene's
// among them) start from it.
struct ARSceneSetup {
    static constexpr std::string_view SESSION = "AR Session";
    static constexpr std::string_view ORIGIN = "AR Session Origin";
    static constexpr std::string_view CAMERA = "AR Camera";
    static constexpr std::string_view CONTROLLER = "ARController";
    // The controller's tag, by which tools find the placeables manager.
    static constexpr const char* PLACEABLES_TAG = "PlaceablesManager";

    platform::ARSession* session = nullptr;
    platform::ARSessionOrigin* origin = nullptr;
    engine::Camera* camera = nullptr;
    platform::ARCameraManager* cameraManager = nullptr;
    platform::AROcclusionManager* occlusion = nullptr;
    platform::ARPlaneManager* planes = nullptr;
    platform::ARPointCloudManager* pointClouds = nullptr;
    platform::ARRaycastManager* raycasts = nullptr;
    platform::ARAnchorManager* anchors = nullptr;
    platform::ARTrackedImageManager* trackedImages = nullptr;
    SessionLogger* logger = nullptr;
    ARLifecycleManager* lifecycle = nullptr;
    AndroidInifiteMock* infiniteMock = nullptr;
    ARImageTargetManager* imageTargets = nullptr;
    ARGestureManager* gestures = nullptr;
    ARPlaceablesManager* placeables = nullptr;
    std::shared_ptr<PlaceablesGlobalConfig> config;

    // Builds the objects inside one awake batch, under parent when given (else as roots of
    // the scene being built or the active scene).
    static ARSceneSetup build(engine::Engine& engine, engine::Transform* parent = nullptr);
};

}  // namespace RerivavOveda::PlaceablesToolkit
