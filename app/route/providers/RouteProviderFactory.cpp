#include "app/route/providers/RouteProviderFactory.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineWaits.h"

using engine::NetworkReachability;

IRouteProvider* RouteProviderFactory::Provider() const { return _defaultRouteProvider.get(); }

void RouteProviderFactory::Provider(IRouteProvider* provider) { _defaultRouteProvider.set(provider); }

void RouteProviderFactory::awake() {
    Instance = this;
    OnNetworkStateChanged = std::make_shared<engine::Event<>>();
    startRoutine(initialise());
}

engine::Routine RouteProviderFactory::initialise() {
    const NetworkReachability reachability = currentReachability();
    selectFor(reachability);
    lastKnownNetworkState = reachability;
    co_await engine::NextFrame{};
}

void RouteProviderFactory::update() { followReachability(); }

void RouteProviderFactory::followReachability() {
    const NetworkReachability reachability = currentReachability();
    if (reachability == lastKnownNetworkState) return;
    selectFor(reachability);
    // Only the live factory announces: a replaced one that is still around would
    // otherwise raise the same class-wide event a second time for one return.
    if (lastKnownNetworkState == NetworkReachability::NotReachable && Instance.get() == this) {
        // Held here: a listener may create a factory, which replaces the event.
        const auto event = OnNetworkStateChanged;
        event->invoke();
    }
    lastKnownNetworkState = reachability;
}

NetworkReachability RouteProviderFactory::currentReachability() const {
    return engine().application().internetReachability();
}

void RouteProviderFactory::selectFor(NetworkReachability reachability) {
    Provider(reachability == NetworkReachability::NotReachable ? _offlineRouteProvider.get()
                                                               : _onlineRouteProvider.get());
}
