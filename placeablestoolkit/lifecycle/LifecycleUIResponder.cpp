/*
 * Finds the lifecycle manager once at start and leaves two one-shot waits with it, each raising
 * its own event when the state arrives.
 */
#include "placeablestoolkit/lifecycle/LifecycleUIResponder.h"

#include "engine/core/Engine.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"

namespace RerivavOveda::PlaceablesToolkit {

void LifecycleUIResponder::start() {
    m_Manager = engine().findObjectOfType<ARLifecycleManager>();
    if (!m_Manager) return;
    // A state already reached raises its event inside this call, so handlers must be attached
    // before start runs.
    m_Manager->AwaitLifecycleState(ARLifecycleState::Tracking, [this] { OnTrackingFound.invoke(); },
                                   SubscriptionType::OneShot, this);
    m_Manager->AwaitLifecycleState(ARLifecycleState::PlanesFound, [this] { OnPlanesFound.invoke(); },
                                   SubscriptionType::OneShot, this);
}

}  // namespace RerivavOveda::PlaceablesToolkit
