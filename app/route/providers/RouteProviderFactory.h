#pragma once

#include <memory>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/route/providers/ProviderRef.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// Chooses the route provider callers use: online while the network is reachable, offline
// while it is not, re-chosen every frame from the device's reachability. Announces the
// return of the network, on which the app restarts a start-up that failed for lack of it.
class RouteProviderFactory : public engine::ComponentOf<RouteProviderFactory> {
public:
    // The live factory: the one created last (absent once it is destroyed).
    static inline engine::Ref<RouteProviderFactory> Instance;
    // Raised when the network becomes reachable again. Each factory creates a new, empty
    // event when it is created, so listeners of an earlier one are no longer called.
    static inline std::shared_ptr<engine::Event<>> OnNetworkStateChanged = std::make_shared<engine::Event<>>();

    // Set in the scene.
    engine::Ref<AbstractRouteProvider> _onlineRouteProvider;
    engine::Ref<AbstractRouteProvider> _offlineRouteProvider;
    // The reachability seen at the last check.
    engine::NetworkReachability lastKnownNetworkState = engine::NetworkReachability::NotReachable;

    // The provider callers use; absent when it has been destroyed.
    IRouteProvider* Provider() const;
    void Provider(IRouteProvider* provider);

protected:
    void awake() override;
    void update() override;

private:
    engine::Routine initialise();
    void followReachability();
    engine::NetworkReachability currentReachability() const;
    void selectFor(engine::NetworkReachability reachability);

    ProviderRef<IRouteProvider> _defaultRouteProvider;
};
