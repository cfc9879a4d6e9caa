/*
 * Folds the AR session's state and the plane manager's changes into one lifecycle state: scanning,
 * tracking or planes found. The per-frame update watches the session, a listener watches the
 * planes, and in the editor a timed routine plays both parts. All of them go through setState,
 * which handles the point cloud, raises the tracking events and then calls the subscribers whose
 * state has been reached. The events for planes found and lost are raised by the callers of
 * setState instead.
 */
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/RoutineWaits.h"
#include "placeablestoolkit/lifecycle/ARKitCoachingOverlay.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/AROcclusionManager.h"
#include "platform/ar/ARPointCloudManager.h"

namespace RerivavOveda::PlaceablesToolkit {

using platform::ARSessionState;

void ARLifecycleManager::log(const std::string& message) { SessionLogger::LogInfo(LOGGING_TAG, message); }

void ARLifecycleManager::awake() {
    if (!m_Config) m_Config = PlaceablesGlobalConfig::Load(engine());
}

// Falls back to a default-constructed config when none is loaded, so callers need no null check.
const PlaceablesGlobalConfig& ARLifecycleManager::config() const {
    static const PlaceablesGlobalConfig defaults;
    return m_Config ? *m_Config : defaults;
}

bool ARLifecycleManager::sessionTracking() const {
    return platform::ARFramework::session().state() == ARSessionState::SessionTracking;
}

// Setting the current state again does nothing, so the tracking events and the subscribers fire
// only on a real change. While the config events below are raised, m_State still holds the old
// state; a handler that subscribes to the new state at that moment is stored and then called by
// the batch at the end.
void ARLifecycleManager::setState(ARLifecycleState s) {
    if (s == m_State) return;
    log("Lifecycle state changed to " + std::string(toString(s)));
    const PlaceablesGlobalConfig& c = config();
    switch (s) {
        case ARLifecycleState::Scanning: PlaceablesGlobalConfig::Raise(c.m_OnTrackingLostEvent); break;
        case ARLifecycleState::Tracking:
            if (c.m_DestroyPointCloudWhenTracking) DestroyPointCloud();
            PlaceablesGlobalConfig::Raise(c.m_OnTrackingFoundEvent);
            break;
        case ARLifecycleState::PlanesFound:
            if (c.m_DestroyPointCloudWhenPlanesFound) DestroyPointCloud();
            break;
    }
    // Set before the subscribers run, so one that calls AwaitLifecycleState for this state is
    // answered at once. Reaching a state also answers requests for the states ordered before it,
    // so the order of the enumerators matters.
    m_State = s;
    // Copied and the one-shots removed before anyone is called, so a callback may subscribe.
    auto batch = m_StateSubscribers.take([s](const Key& key) { return key.state <= s; });
    SubscriberTable<Key>::call(batch);
}

void ARLifecycleManager::AwaitLifecycleState(ARLifecycleState requestedState, std::function<void()> onStateReached,
                                             SubscriptionType subscriptionType, engine::Object* owner) {
    // When the state is already reached, the callback runs before this method returns and nothing
    // is stored.
    if (m_State >= requestedState) {
        onStateReached();
        return;
    }
    m_StateSubscribers.add(Key{requestedState}, subscriptionType, std::move(onStateReached), owner);
}

bool ARLifecycleManager::TryGetPlane(const platform::TrackableId& id, platform::ARPlane*& plane) const {
    plane = m_PlaneManager ? m_PlaneManager->getPlane(id) : nullptr;
    return plane != nullptr;
}

// The clouds' objects are deactivated rather than destroyed, and the manager is disabled with
// them.
void ARLifecycleManager::DestroyPointCloud() {
    log("destroying pointcloud");
    if (!m_PointCloudManager) return;
    m_PointCloudManager->setEnabled(false);
    for (platform::ARPointCloud* cloud : m_PointCloudManager->trackables()) cloud->gameObject()->setActive(false);
}

// Any session state but SessionTracking counts as scanning, so a lost session also ends the
// planes-found state. When the session recovers, the state is Tracking until a plane event reports
// a tracked plane again.
void ARLifecycleManager::takeOverSessionState(ARSessionState state) {
    log("AR session state changed to " + std::string(platform::toString(state)));
    setState(state == ARSessionState::SessionTracking ? ARLifecycleState::Tracking : ARLifecycleState::Scanning);
    m_SessionState = state;
}

// The order differs on purpose of the two cases: a handler of the found event sees the new state,
// while one of the lost event runs before the state falls back. Both events are raised on each
// call, even when the state stays the same.
void ARLifecycleManager::setPlanesFound(bool found) {
    m_PlanesFound = found;
    if (found) {
        setState(ARLifecycleState::PlanesFound);
        PlaceablesGlobalConfig::Raise(config().m_OnPlanesFoundEvent);
    } else {
        PlaceablesGlobalConfig::Raise(config().m_OnPlanesLostEvent);
        setState(sessionTracking() ? ARLifecycleState::Tracking : ARLifecycleState::Scanning);
    }
}

void ARLifecycleManager::onPlanesChanged(const platform::ARPlanesChangedEventArgs& changes) {
    int tracked = 0;
    // Infinity marks that no plane was added or updated, and the mock plane is then left where it
    // is. Planes count here whether tracked or not: heights of -0.4 and -1.1 put the mock plane at
    // -1.1.
    float lowest = std::numeric_limits<float>::infinity();
    for (const auto* list : {&changes.added, &changes.updated}) {
        for (platform::ARPlane* plane : *list) {
            if (plane->trackingState() == platform::TrackingState::Tracking) ++tracked;
            lowest = std::min(lowest, plane->centerPose().position.y);
        }
    }
    setPlanesFound(tracked > 0);
    if (config().m_AndroidMockInfinite && lowest != std::numeric_limits<float>::infinity() && m_AndroidInfiniteMock) {
        m_AndroidInfiniteMock->MockPlaneAt({0.0f, lowest, 0.0f}, gameObject()->scene());
    }
}

void ARLifecycleManager::onEnable() {
    if (config().m_UseARKitCoachingOverlay) startRoutine(coaching());
    if (m_PlaneManager) {
        // Remembered separately so that onDisable unhooks from this very manager, even if
        // m_PlaneManager has been replaced meanwhile.
        subscribedTo_ = m_PlaneManager;
        planesListener_ = m_PlaneManager->planesChanged.addListener(
            [this](const platform::ARPlanesChangedEventArgs& changes) { onPlanesChanged(changes); });
    }
    // Planes may have been found before this component was enabled, so the state is caught up here
    // instead of waiting for the next change event.
    if (m_PlaneManager && !m_PlaneManager->trackables().empty()) {
        m_PlanesFound = true;
        setState(ARLifecycleState::PlanesFound);
        PlaceablesGlobalConfig::Raise(config().m_OnPlanesFoundEvent);
    } else {
        setState(sessionTracking() ? ARLifecycleState::Tracking : ARLifecycleState::Scanning);
    }
    if (engine().application().isEditor()) startRoutine(editorMock());
    if (config().m_UseOcclusion && m_OcclusionManager) m_OcclusionManager->setEnabled(true);
}

void ARLifecycleManager::onDisable() {
    // Unhooked first, so that no plane event can raise the state again during the steps below.
    if (subscribedTo_) subscribedTo_->planesChanged.removeListener(planesListener_);
    subscribedTo_ = nullptr;
    setState(ARLifecycleState::Scanning);
    // Recording None lets the first update after enabling again notice a running session as a
    // change.
    if (m_SessionState != ARSessionState::None) takeOverSessionState(ARSessionState::None);
    setPlanesFound(false);
}

void ARLifecycleManager::update() {
    const platform::NotTrackingReason reason = platform::ARFramework::session().notTrackingReason();
    if (reason != m_NotTrackingReason) {
        m_NotTrackingReason = reason;
        log("Not tracking reason changed to " + std::string(platform::toString(reason)));
        OnNotTackingReasonChanged.invoke(reason);
    }
    if (engine().application().isEditor()) return;  // the editor mock stands in for the session
    const ARSessionState state = platform::ARFramework::session().state();
    // Compared with the last session state, not with m_State: otherwise a session that simply
    // keeps tracking would pull PlanesFound back to Tracking in every frame.
    if (state != m_SessionState) takeOverSessionState(state);
}

// The failure is raised one frame after enabling, so handlers attached during that frame still
// hear it.
engine::Routine ARLifecycleManager::coaching() {
    co_await engine::NextFrame{};
    log("coaching failed due to platform restrictions");
    PlaceablesGlobalConfig::Raise(config().m_CoachingFailed);
}

// Tracking is reported 2 seconds after enabling and planes 2 seconds later, at 4 seconds in all,
// with the mock plane 1 below the origin. The first step is skipped if the session state is
// already SessionTracking.
engine::Routine ARLifecycleManager::editorMock() {
    co_await engine::WaitSeconds{2.0};
    log("mocking session tracking");
    if (m_SessionState != ARSessionState::SessionTracking) takeOverSessionState(ARSessionState::SessionTracking);
    co_await engine::WaitSeconds{2.0};
    log("mocking planes found");
    m_PlanesFound = true;
    setState(ARLifecycleState::PlanesFound);
    PlaceablesGlobalConfig::Raise(config().m_OnPlanesFoundEvent);
    // The mock plane's condition (mocking on, or the editor) always holds here.
    if (m_AndroidInfiniteMock) m_AndroidInfiniteMock->MockPlaneAt({0.0f, -1.0f, 0.0f}, gameObject()->scene());
}

}  // namespace RerivavOveda::PlaceablesToolkit
