#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "placeablestoolkit/config/PlaceablesGlobalConfig.h"
#include "placeablestoolkit/lifecycle/ARLifecycleState.h"
#include "placeablestoolkit/subscriptions/SubscriberTable.h"
#include "placeablestoolkit/subscriptions/SubscriptionType.h"
#include "platform/ar/ARPlaneManager.h"
#include "platform/ar/ARSessionState.h"
#include "platform/ar/ARTrackingTypes.h"

namespace platform {
class ARPointCloudManager;
class AROcclusionManager;
}  // namespace platform

namespace RerivavOveda::PlaceablesToolkit {

class AndroidInifiteMock;
class ARKitCoachingOverlay;

using NotTrackingEvent = engine::Event<platform::NotTrackingReason>;

// Condenses the AR session's state, its not-tracking reason and plane detection into one
// ordered lifecycle state, and calls back those who wait for a state: once, or every time
// it is reached again. It raises the configuration's tracking and plane events, removes the
// point cloud once it is no longer wanted, switches on occlusion and keeps the infinite
// mock plane at the lowest plane's height.
class ARLifecycleManager : public engine::ComponentOf<ARLifecycleManager> {
public:
    static constexpr std::string_view LOGGING_TAG = "LifecycleManager";

    engine::Ref<platform::ARPlaneManager> m_PlaneManager;
    engine::Ref<AndroidInifiteMock> m_AndroidInfiniteMock;
    engine::Ref<platform::ARPointCloudManager> m_PointCloudManager;
    engine::Ref<platform::AROcclusionManager> m_OcclusionManager;
    engine::Ref<ARKitCoachingOverlay> m_ARKitCoachingOverlay;
    std::shared_ptr<PlaceablesGlobalConfig> m_Config;
    NotTrackingEvent OnNotTackingReasonChanged;

    ARLifecycleState State() const { return m_State; }
    bool PlanesFound() const { return m_PlanesFound; }
    platform::ARSessionState SessionState() const { return m_SessionState; }
    platform::NotTrackingReason NotTrackingReason() const { return m_NotTrackingReason; }

    // Calls onStateReached when the state is at least requestedState: at once (and nothing
    // is kept) when it already is, else on a later change. A callback that names its owner
    // is dropped once the owner is destroyed.
    void AwaitLifecycleState(ARLifecycleState requestedState, std::function<void()> onStateReached,
                             SubscriptionType subscriptionType, engine::Object* owner = nullptr);
    // The plane manager's current plane with that id.
    bool TryGetPlane(const platform::TrackableId& id, platform::ARPlane*& plane) const;
    void DestroyPointCloud();

    // How many callbacks wait (for tests and tools).
    std::size_t subscriberCount() const { return m_StateSubscribers.size(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Key {
        ARLifecycleState state;
        friend bool operator==(const Key&, const Key&) = default;
    };

    void setState(ARLifecycleState s);
    void setPlanesFound(bool found);
    void takeOverSessionState(platform::ARSessionState state);
    bool sessionTracking() const;
    void onPlanesChanged(const platform::ARPlanesChangedEventArgs& changes);
    const PlaceablesGlobalConfig& config() const;
    engine::Routine coaching();
    engine::Routine editorMock();
    static void log(const std::string& message);

    platform::NotTrackingReason m_NotTrackingReason = platform::NotTrackingReason::None;
    platform::ARSessionState m_SessionState = platform::ARSessionState::None;
    ARLifecycleState m_State = ARLifecycleState::Scanning;
    bool m_PlanesFound = false;
    SubscriberTable<Key> m_StateSubscribers;
    engine::ListenerId planesListener_ = 0;
    engine::Ref<platform::ARPlaneManager> subscribedTo_;
};

}  // namespace RerivavOveda::PlaceablesToolkit
