#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "placeablestoolkit/gestures/PoseInfo.h"
#include "placeablestoolkit/gestures/TouchInfo.h"
#include "placeablestoolkit/subscriptions/RequestType.h"
#include "placeablestoolkit/subscriptions/SubscriptionType.h"
#include "platform/ar/ARRaycastHit.h"
#include "platform/ar/ARRaycastManager.h"
#include "platform/ar/ARSessionOrigin.h"

namespace RerivavOveda::PlaceablesToolkit {

class AbstractGestureListener;

// The AR scene's one touch-and-pose service. Once per frame, just before rendering, it
//  1. answers the standing requests for the plane pose under a screen point,
//  2. answers the requests for the lowest or highest plane straight below a world point,
//  3. follows the first touch: one that begins on a collider tagged "Draggable" drags that
//     object over the planes, one on "Rotatable" turns it about the vertical (a drag across
//     the screen's width is a full turn), any other touch not over the interface is a tap
//     whose plane pose goes to the tap requests. Short touches on a draggable object can
//     lock it, long presses unlock it (the listener's flags say whether).
//
// Requests are held by handle, in the order made; each pass answers a snapshot of them and
// skips those withdrawn meanwhile, so a request made by a callback waits for the next pass
// (or tap). A request that names an owner is dropped once the owner is destroyed. Physics
// hits come nearest first.
class ARGestureManager : public engine::ComponentOf<ARGestureManager> {
public:
    static constexpr std::string_view LOGGING_TAG = "GestureManager";
    static constexpr const char* DEBUG_PLANE_TAG = "DebugPlane";
    static constexpr const char* IGNORE_RAYCAST_TAG = "Ignore Raycast";

    enum class InteractionType : int { Draggable = 0, Rotatable = 1 };
    // "Draggable", "Rotatable"; empty for any other value.
    static std::string_view TagForInteractionType(InteractionType type);

    ARGestureManager() = default;
    // A copy has the settings and references, none of the touches or requests.
    ARGestureManager(const ARGestureManager& other);

    using PoseCallback = std::function<void(const PoseInfo&)>;
    // 0 is no request.
    using RequestHandle = std::uint64_t;

    // The three hit lists of one ray: plane hits within polygon or bounds, plane hits of
    // every kind, hits on the mock plane.
    struct RayHits {
        std::vector<platform::ARRaycastHit> planes;
        std::vector<platform::ARRaycastHit> anyPlanes;
        std::vector<engine::RaycastHit> mockPlane;
    };

    // Milliseconds: shorter touches are taps; longer presses on a locked object unlock it.
    int m_TapThreshold = 250;
    int m_LongTouchThreshold = 1000;
    engine::Ref<platform::ARSessionOrigin> m_SessionOrigin;
    engine::Ref<platform::ARRaycastManager> m_RaycastManager;
    std::map<int, std::unique_ptr<TouchInfo>> m_TrackingTouchInfo;

    // The pose of each later tap that hits a plane; every call is its own request.
    RequestHandle RequestPoseForTap(PoseCallback onPoseFound, SubscriptionType type, engine::Object* owner = nullptr);
    // The pose under that exact screen point in every frame it hits a plane (persistent).
    RequestHandle RequestPoseForScreenPos(glm::vec2 screenPos, PoseCallback onPoseFound,
                                          engine::Object* owner = nullptr);
    // Drops the point and all its callbacks.
    void DiscardPoseForScreenPos(glm::vec2 screenPos);
    // The lowest or highest plane straight below the point, in each frame there is one.
    RequestHandle requestPoseForCoordinate(glm::vec3 coord, PoseCallback onPoseFound, RequestType reqType,
                                           SubscriptionType type, engine::Object* owner = nullptr);
    // Withdraws one request of any kind; false when it is not held (any more).
    bool WithdrawRequest(RequestHandle handle);
    std::size_t requestCount() const;

    RayHits RayToHits(const engine::Ray& ray) const;
    bool PointToPose(glm::vec2 screenHit, PoseInfo& pose) const;
    bool CoordToPose(glm::vec3 worldSpaceCoord, RequestType type, PoseInfo& pose) const;
    bool IsPointerOverUIObject() const;
    // Whether a hit's collider carries the type's tag; the listener is the one on its object
    // or a parent (none: the touch does nothing).
    bool TestForInteractionType(InteractionType type, const std::vector<engine::RaycastHit>& hits,
                                AbstractGestureListener*& listener) const;
    static float RotationDifferenceSinceLastFrame(float percentage, float lastAppliedRotation) {
        return percentage - lastAppliedRotation;
    }
    void HandleTap(const PoseInfo& pose);

    // The per-frame pass; the engine runs it before rendering while the manager is enabled,
    // at most once a frame.
    void ProcessFrame();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Request {
        RequestHandle handle = 0;
        PoseCallback call;
        SubscriptionType type = SubscriptionType::Persistent;
        engine::Ref<engine::Object> owner;
        bool owned = false;
        bool alive() const { return !owned || owner; }
    };
    struct ScreenPosRequests {
        glm::vec2 point;
        std::vector<Request> requests;
    };
    struct CoordRequest {
        glm::vec3 coord;
        RequestType reqType;
        Request request;
    };

    // The queries take the mock plane only when no plane answers, so its physics ray (which
    // brings every collider up to date first) is cast only then.
    RayHits planeHits(const engine::Ray& ray) const;
    std::vector<engine::RaycastHit> mockPlaneHits(const engine::Ray& ray) const;
    Request makeRequest(PoseCallback call, SubscriptionType type, engine::Object* owner);
    void dropDeadRequests();
    bool holds(RequestHandle handle) const;
    void answerScreenPoints();
    void answerCoordinates();
    void followTouch();
    void endFollow(int key, bool ended);
    void beginTouch(int key, glm::vec2 position);
    void moveTouch(TouchInfo& info, glm::vec2 position);
    glm::vec2 pointerPosition() const;
    static void log(const std::string& message);

    std::vector<ScreenPosRequests> m_ScreenPosSubscriptions;
    std::vector<Request> m_TapSubscriptions;
    std::vector<CoordRequest> m_CoordSubscriptions;
    RequestHandle lastHandle_ = 0;
    engine::ListenerId passListener_ = 0;
    std::uint64_t lastPassFrame_ = UINT64_MAX;
};

}  // namespace RerivavOveda::PlaceablesToolkit
