/*
 * Answers requests for poses on detected planes and follows a touch or mouse press that drags or
 * turns content. Callers leave requests in three lists, for taps, screen points and coordinates.
 * ProcessFrame, hooked to beforeRender while the component is enabled, drops dead requests,
 * answers screen points and coordinates, and reads the touch last. A new touch goes to a draggable
 * or rotatable listener, or else its pose goes to the tap requests. The lists are copied before
 * callbacks run, because a callback may add or withdraw requests.
 */
#include "placeablestoolkit/gestures/ARGestureManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/UIRaycaster.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "placeablestoolkit/gestures/RepositionTouch.h"
#include "placeablestoolkit/gestures/RotationTouch.h"
#include "placeablestoolkit/listeners/AbstractGestureListener.h"
#include "placeablestoolkit/logging/SessionLogger.h"

namespace RerivavOveda::PlaceablesToolkit {

using platform::TrackableType;

namespace {
// Hits inside a detected plane's outline or bounds. The wider set below adds planes extended to
// infinity and estimated ones, and PointToPose falls back on it only when this one finds nothing.
constexpr TrackableType WITHIN_PLANES = TrackableType::PlaneWithinPolygon | TrackableType::PlaneWithinBounds;
constexpr TrackableType ALL_PLANES = TrackableType::PlaneWithinPolygon | TrackableType::PlaneWithinBounds |
                                     TrackableType::PlaneWithinInfinity | TrackableType::PlaneEstimated;

std::string text(glm::vec2 v) { return fmt::format("({:.1f}, {:.1f})", v.x, v.y); }
std::string text(glm::vec3 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z); }

PoseInfo fromPlaneHit(const platform::ARRaycastHit& hit) { return PoseInfo(hit.pose, hit.hitType, hit.trackableId); }
// A mock plane is an ordinary collider, so its pose has no trackable id and takes the identity
// rotation (glm's constructor has w first).
PoseInfo fromMockHit(const engine::RaycastHit& hit) { return PoseInfo(platform::Pose{hit.point, glm::quat(1, 0, 0, 0)}); }
}  // namespace

// Copies settings and references only. Requests, followed touches and the render listener belong
// to the original; copying the requests would answer their callers from two managers.
ARGestureManager::ARGestureManager(const ARGestureManager& other)
    : engine::ComponentOf<ARGestureManager>(other),
      m_TapThreshold(other.m_TapThreshold),
      m_LongTouchThreshold(other.m_LongTouchThreshold),
      m_SessionOrigin(other.m_SessionOrigin),
      m_RaycastManager(other.m_RaycastManager) {}

void ARGestureManager::log(const std::string& message) { SessionLogger::LogInfo(LOGGING_TAG, message); }

std::string_view ARGestureManager::TagForInteractionType(InteractionType type) {
    switch (type) {
        case InteractionType::Draggable: return "Draggable";
        case InteractionType::Rotatable: return "Rotatable";
    }
    // For a value outside the enum; TestForInteractionType takes the empty tag as no match.
    return {};
}

// Requests -------------------------------------------------------------------------------

ARGestureManager::Request ARGestureManager::makeRequest(PoseCallback call, SubscriptionType type, engine::Object* owner) {
    // One counter serves all three lists, so a handle alone identifies a request. The last field
    // notes whether an owner was given at all, which tells a request without an owner from one
    // whose owner has since gone.
    return Request{++lastHandle_, std::move(call), type, engine::Ref<engine::Object>(owner), owner != nullptr};
}

ARGestureManager::RequestHandle ARGestureManager::RequestPoseForTap(PoseCallback onPoseFound, SubscriptionType type,
                                                                    engine::Object* owner) {
    m_TapSubscriptions.push_back(makeRequest(std::move(onPoseFound), type, owner));
    return m_TapSubscriptions.back().handle;
}

ARGestureManager::RequestHandle ARGestureManager::RequestPoseForScreenPos(glm::vec2 screenPos, PoseCallback onPoseFound,
                                                                          engine::Object* owner) {
    log("requesting pose for screen position " + text(screenPos));
    // Persistent, so the caller is answered in every pass that finds a pose until the request is
    // withdrawn or its point discarded.
    Request request = makeRequest(std::move(onPoseFound), SubscriptionType::Persistent, owner);
    const RequestHandle handle = request.handle;
    // Requests for the same point share an entry and so one raycast per pass. Points are compared
    // exactly: (10, 20) and (10.5, 20) get separate entries.
    auto it = std::find_if(m_ScreenPosSubscriptions.begin(), m_ScreenPosSubscriptions.end(),
                           [&](const ScreenPosRequests& e) { return e.point == screenPos; });
    if (it == m_ScreenPosSubscriptions.end()) {
        m_ScreenPosSubscriptions.push_back(ScreenPosRequests{screenPos, {}});
        // The push may have moved the vector's storage, so the iterator is taken anew.
        it = std::prev(m_ScreenPosSubscriptions.end());
    }
    it->requests.push_back(std::move(request));
    return handle;
}

void ARGestureManager::DiscardPoseForScreenPos(glm::vec2 screenPos) {
    // Removes the requests of every caller at this point; WithdrawRequest takes away a single one.
    std::erase_if(m_ScreenPosSubscriptions, [&](const ScreenPosRequests& e) { return e.point == screenPos; });
}

ARGestureManager::RequestHandle ARGestureManager::requestPoseForCoordinate(glm::vec3 coord, PoseCallback onPoseFound,
                                                                           RequestType reqType, SubscriptionType type,
                                                                           engine::Object* owner) {
    log("requesting pose for coordinate " + text(coord));
    m_CoordSubscriptions.push_back(CoordRequest{coord, reqType, makeRequest(std::move(onPoseFound), type, owner)});
    return m_CoordSubscriptions.back().request.handle;
}

bool ARGestureManager::WithdrawRequest(RequestHandle handle) {
    // False for a handle that is unknown, already withdrawn or whose request is dead, so
    // withdrawing twice does no harm.
    if (!holds(handle)) return false;
    std::erase_if(m_TapSubscriptions, [&](const Request& r) { return r.handle == handle; });
    std::erase_if(m_CoordSubscriptions, [&](const CoordRequest& r) { return r.request.handle == handle; });
    for (auto& entry : m_ScreenPosSubscriptions) {
        std::erase_if(entry.requests, [&](const Request& r) { return r.handle == handle; });
    }
    // An entry without requests would still cost a raycast in every pass.
    std::erase_if(m_ScreenPosSubscriptions, [](const ScreenPosRequests& e) { return e.requests.empty(); });
    return true;
}

// The answering loops ask this before each call, so that a request withdrawn by an earlier
// callback of the same pass is not called from the copied list.
bool ARGestureManager::holds(RequestHandle handle) const {
    auto is = [handle](const Request& r) { return r.handle == handle && r.alive(); };
    if (std::any_of(m_TapSubscriptions.begin(), m_TapSubscriptions.end(), is)) return true;
    if (std::any_of(m_CoordSubscriptions.begin(), m_CoordSubscriptions.end(),
                    [&](const CoordRequest& r) { return is(r.request); })) {
        return true;
    }
    return std::any_of(m_ScreenPosSubscriptions.begin(), m_ScreenPosSubscriptions.end(), [&](const ScreenPosRequests& e) {
        return std::any_of(e.requests.begin(), e.requests.end(), is);
    });
}

std::size_t ARGestureManager::requestCount() const {
    // Counts requests and not screen points: two taps, one coordinate and one point with three
    // requests make 6. Dead requests count until the next pass drops them.
    std::size_t n = m_TapSubscriptions.size() + m_CoordSubscriptions.size();
    for (const auto& entry : m_ScreenPosSubscriptions) n += entry.requests.size();
    return n;
}

void ARGestureManager::dropDeadRequests() {
    auto dead = [](const Request& r) { return !r.alive(); };
    std::erase_if(m_TapSubscriptions, dead);
    std::erase_if(m_CoordSubscriptions, [&](const CoordRequest& r) { return dead(r.request); });
    for (auto& entry : m_ScreenPosSubscriptions) std::erase_if(entry.requests, dead);
}

// Queries --------------------------------------------------------------------------------

ARGestureManager::RayHits ARGestureManager::RayToHits(const engine::Ray& ray) const {
    RayHits hits = planeHits(ray);
    hits.mockPlane = mockPlaneHits(ray);
    return hits;
}

// Without a raycast manager both lists stay empty, and the callers go on to the mock planes.
ARGestureManager::RayHits ARGestureManager::planeHits(const engine::Ray& ray) const {
    RayHits hits;
    if (const platform::ARRaycastManager* raycasts = m_RaycastManager.get()) {
        raycasts->raycast(ray, hits.planes, WITHIN_PLANES);
        raycasts->raycast(ray, hits.anyPlanes, ALL_PLANES);
    }
    return hits;
}

std::vector<engine::RaycastHit> ARGestureManager::mockPlaneHits(const engine::Ray& ray) const {
    std::vector<engine::RaycastHit> hits;
    for (const engine::RaycastHit& hit : engine::PhysicsWorld::of(engine()).raycastAll(ray)) {
        if (hit.collider && hit.collider->gameObject()->compareTag(DEBUG_PLANE_TAG)) hits.push_back(hit);
    }
    return hits;
}

// Turns the screen point into a ray from the session origin's camera and takes the first kind of
// hit that exists: within a plane, on an extended or estimated plane, then on a mock plane. The
// pose is reset first, so a false result leaves a default one.
bool ARGestureManager::PointToPose(glm::vec2 screenHit, PoseInfo& pose) const {
    pose = PoseInfo();
    const platform::ARSessionOrigin* origin = m_SessionOrigin.get();
    if (!origin || !origin->camera()) return false;
    const engine::Ray ray = origin->camera()->screenPointToRay(screenHit);
    const RayHits hits = planeHits(ray);
    if (!hits.planes.empty()) {
        pose = fromPlaneHit(hits.planes.front());
        return true;
    }
    if (!hits.anyPlanes.empty()) {
        pose = fromPlaneHit(hits.anyPlanes.back());
        return true;
    }
    // The physics raycast is made only when no real plane was hit, which is why planeHits is
    // called above and not RayToHits.
    const auto mock = mockPlaneHits(ray);
    if (mock.empty()) return false;
    pose = fromMockHit(mock.back());
    return true;
}

bool ARGestureManager::CoordToPose(glm::vec3 worldSpaceCoord, RequestType type, PoseInfo& pose) const {
    pose = PoseInfo();
    const engine::Ray down(worldSpaceCoord, glm::vec3(0.0f, -1.0f, 0.0f));
    RayHits hits = planeHits(down);
    std::vector<platform::ARRaycastHit> joined = std::move(hits.planes);
    // The wide set includes what the narrow one found, so a plane can appear twice; this does not
    // change the heights at the two ends of the sorted list.
    joined.insert(joined.end(), hits.anyPlanes.begin(), hits.anyPlanes.end());
    std::stable_sort(joined.begin(), joined.end(), [](const platform::ARRaycastHit& a, const platform::ARRaycastHit& b) {
        return a.pose.position.y > b.pose.position.y;
    });
    if (!joined.empty()) {
        if (type == RequestType::LowestPlane) {
            pose = fromPlaneHit(joined.back());
        } else if (type == RequestType::HighestPlane) {
            pose = fromPlaneHit(joined.front());
        } else {
            return false;
        }
        return true;
    }
    const auto mock = mockPlaneHits(down);
    if (mock.empty()) return false;
    pose = fromMockHit(mock.back());
    return true;
}

glm::vec2 ARGestureManager::pointerPosition() const {
    engine::Input& input = engine::Input::of(engine());
    // The editor uses the mouse; on a device the first touch counts, and the mouse position is
    // used only while there is no touch.
    if (!engine().application().isEditor() && !input.touches().empty()) return input.touches().front().position;
    return input.mousePosition();
}

bool ARGestureManager::IsPointerOverUIObject() const {
    const auto hits = engine::UIRaycaster::raycastAll(engine(), pointerPosition());
    // Elements with the ignore tag do not count as cover, so a touch on them still reaches the
    // scene.
    return std::any_of(hits.begin(), hits.end(),
                       [](const engine::UIRaycastResult& hit) { return hit.tag() != IGNORE_RAYCAST_TAG; });
}

// The result and the listener say different things: true means a collider with the tag was hit,
// while the listener is null if none sits on it or above it. Only the first tagged hit is
// considered.
bool ARGestureManager::TestForInteractionType(InteractionType type, const std::vector<engine::RaycastHit>& hits,
                                              AbstractGestureListener*& listener) const {
    listener = nullptr;
    const std::string tag(TagForInteractionType(type));
    if (tag.empty()) return false;
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider || !hit.collider->gameObject()->compareTag(tag)) continue;
        listener = hit.collider->getComponentInParent<AbstractGestureListener>();
        return true;
    }
    return false;
}

// The pass ---------------------------------------------------------------------------------

void ARGestureManager::onEnable() {
    // The callback holds a plain this, so onDisable has to remove it by this id before the
    // component goes.
    passListener_ = engine().beforeRender.addListener([this] { ProcessFrame(); });
}

void ARGestureManager::onDisable() {
    engine().beforeRender.removeListener(passListener_);
    passListener_ = 0;
}

void ARGestureManager::ProcessFrame() {
    // One pass a frame wherever it is asked for: a second one would answer one tap twice.
    const std::uint64_t frame = engine().time().frameCount;
    if (frame == lastPassFrame_) return;
    // Set before any work, so a callback that asks for another pass in the same frame returns at
    // once.
    lastPassFrame_ = frame;
    dropDeadRequests();
    answerScreenPoints();
    answerCoordinates();
    followTouch();
}

void ARGestureManager::answerScreenPoints() {
    // Requests that a callback adds here are first answered in the next pass.
    const std::vector<ScreenPosRequests> snapshot = m_ScreenPosSubscriptions;
    for (const ScreenPosRequests& entry : snapshot) {
        PoseInfo pose;
        if (!PointToPose(entry.point, pose)) continue;
        for (const Request& request : entry.requests) {
            if (request.alive() && holds(request.handle)) request.call(pose);
        }
    }
}

void ARGestureManager::answerCoordinates() {
    const std::vector<CoordRequest> snapshot = m_CoordSubscriptions;
    std::vector<RequestHandle> answeredOnce;
    for (const CoordRequest& entry : snapshot) {
        if (!entry.request.alive() || !holds(entry.request.handle)) continue;
        PoseInfo pose;
        if (!CoordToPose(entry.coord, entry.reqType, pose)) continue;
        entry.request.call(pose);
        if (entry.request.type == SubscriptionType::OneShot) answeredOnce.push_back(entry.request.handle);
    }
    // One-shot requests leave only after an answer; one that found no pose is tried again in the
    // next pass. A handle its own callback has already withdrawn is simply not found.
    for (RequestHandle handle : answeredOnce) WithdrawRequest(handle);
}

void ARGestureManager::HandleTap(const PoseInfo& pose) {
    const std::vector<Request> snapshot = m_TapSubscriptions;
    for (const Request& request : snapshot) {
        if (!request.alive() || !holds(request.handle)) continue;
        request.call(pose);
        // Withdrawn after the call, so the request still counts as held while its own callback
        // runs.
        if (request.type == SubscriptionType::OneShot) WithdrawRequest(request.handle);
    }
}

void ARGestureManager::followTouch() {
    engine::Input& input = engine::Input::of(engine());
    const bool editor = engine().application().isEditor();
    // The mouse is followed under key 0, a touch under its finger id.
    int key = 0;
    glm::vec2 position;
    bool began = false, ended = false;
    if (editor) {
        // The frame of the release has to get through as well, since it is what ends the follow.
        if (!input.getMouseButton(0) && !input.getMouseButtonUp(0)) return;
        position = input.mousePosition();
        began = input.getMouseButtonDown(0);
        ended = input.getMouseButtonUp(0);
    } else {
        if (input.touches().empty()) return;
        // Only the first touch is read, so further fingers neither start nor move anything while
        // it is down.
        const engine::Touch touch = input.touches().front();
        key = touch.fingerId;
        position = touch.position;
        began = touch.phase == engine::TouchPhase::Began;
        ended = touch.phase == engine::TouchPhase::Ended;
    }

    auto followed = m_TrackingTouchInfo.find(key);
    // A finger that goes down again was never seen lifting (taken away by the system, or
    // lifted while another finger was first): that old follow ends here, without a tap lock.
    if (followed != m_TrackingTouchInfo.end() && began) {
        endFollow(key, false);
        followed = m_TrackingTouchInfo.end();
    }
    // A cancelled follow stays in the map until the finger lifts. That way the rest of the press
    // moves nothing and cannot begin a new follow.
    if (followed != m_TrackingTouchInfo.end()) {
        if (ended) {
            endFollow(key, true);
        } else if (!followed->second->IsCanceled()) {
            moveTouch(*followed->second, position);
        }
        return;
    }
    // A press whose beginning was not seen, such as a finger already down when the component was
    // enabled, is ignored.
    if (began) beginTouch(key, position);
}

void ARGestureManager::endFollow(int key, bool ended) {
    // Taken out of the map before the listener is told, so handlers that run below no longer find
    // this follow there.
    std::unique_ptr<TouchInfo> info = std::move(m_TrackingTouchInfo[key]);
    m_TrackingTouchInfo.erase(key);
    // The listener may have gone with its object: then there is nobody left to tell.
    AbstractGestureListener* listener = info->listener.get();
    if (!listener) return;
    // A drag press that ended below the tap threshold counts as a tap on the content and locks
    // both dragging and rotating, if the listener allows it. A rotation touch never locks.
    if (ended && dynamic_cast<RepositionTouch*>(info.get()) && info->IsBelowThreshold(m_TapThreshold) &&
        listener->AllowLockByTap()) {
        if (!listener->IsDragLocked()) listener->SetDragLocked(true);
        if (!listener->IsRotateLocked()) listener->SetRotateLocked(true);
    }
    // Both events are raised whichever kind of touch it was, and also for a cancelled one, since
    // cancelling raises neither.
    listener->OnDragging.invoke(false);
    listener->OnRotating.invoke(false);
}

void ARGestureManager::moveTouch(TouchInfo& info, glm::vec2 position) {
    AbstractGestureListener* listener = info.listener.get();
    if (auto* turn = dynamic_cast<RotationTouch*>(&info)) {
        if (!listener || !listener->rotationTransform) {
            info.Cancel();
            return;
        }
        const float width = static_cast<float>(engine::Screen::of(engine()).width());
        // The way moved since the press began, as a percentage of the screen width and positive to
        // the left. On a screen 1000 wide, going from x = 500 to 250 gives 250 / 1000 * 100 = 25.
        const float percentage = position.x == turn->initialX ? 0.0f : (turn->initialX - position.x) / width * 100.0f;
        const float difference = RotationDifferenceSinceLastFrame(percentage, turn->lastAppliedXRotation);
        turn->lastAppliedXRotation = percentage;
        // A difference of 100 is a full turn about y; a difference of 5 since the last frame turns
        // by 5 / 100 * 360 = 18 degrees.
        listener->OnRotationAdjust(0.0f, difference / 100.0f * 360.0f, 0.0f);
        return;
    }
    if (!dynamic_cast<RepositionTouch*>(&info)) return;
    if (!listener || !listener->positionTransform) {
        info.Cancel();
        return;
    }
    // Locked content does not move. A long press unlocks both locks, and cancelling the follow
    // keeps that same press from dragging the content right away: the finger has to go down again.
    if (listener->IsDragLocked()) {
        if (info.IsAboveThreshold(m_LongTouchThreshold) && listener->AllowUnlockByLongPress()) {
            listener->SetDragLocked(false);
            listener->SetRotateLocked(false);
            info.Cancel();
        }
        return;
    }
    PoseInfo pose;
    // Where a tap can lock, the content stays put until the press passes the tap threshold, so the
    // locking tap does not shift it. Other listeners follow at once.
    if (PointToPose(position, pose) && (info.IsAboveThreshold(m_TapThreshold) || !listener->AllowLockByTap())) {
        listener->OnPositionAdjust(pose);
    }
}

void ARGestureManager::beginTouch(int key, glm::vec2 position) {
    engine::Camera* camera = engine::Camera::main(engine());
    std::vector<engine::RaycastHit> hits;
    if (camera) hits = engine::PhysicsWorld::of(engine()).raycastAll(camera->screenPointToRay(position));
    // A touch on the user interface is neither a drag, a rotation nor a tap.
    const bool overUI = IsPointerOverUIObject();
    if (!hits.empty() && !overUI) {
        AbstractGestureListener* listener = nullptr;
        // Tried before Rotatable, so a draggable collider wins over a rotatable one wherever the
        // two stand among the hits.
        if (TestForInteractionType(InteractionType::Draggable, hits, listener)) {
            // A tagged collider without a listener uses up the touch: nothing is followed and no
            // tap is reported.
            if (!listener) return;
            log("found draggable " + (listener->positionTransform ? listener->positionTransform->name() : std::string()));
            m_TrackingTouchInfo[key] = std::make_unique<RepositionTouch>(listener);
            listener->OnDragging.invoke(true);
            return;
        }
        if (TestForInteractionType(InteractionType::Rotatable, hits, listener)) {
            if (!listener) return;
            log("found rotatable " + (listener->rotationTransform ? listener->rotationTransform->name() : std::string()));
            m_TrackingTouchInfo[key] = std::make_unique<RotationTouch>(listener, position.x, position.y);
            listener->OnRotating.invoke(true);
            return;
        }
    }
    PoseInfo pose;
    // The tap is answered when the press begins, not when it lifts. Colliders with neither tag do
    // not block it, but without a pose under the finger nobody is called.
    if (!overUI && PointToPose(position, pose)) HandleTap(pose);
}

}  // namespace RerivavOveda::PlaceablesToolkit
