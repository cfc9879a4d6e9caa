#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/route/providers/ProviderRef.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/web/WebRequest.h"

// Chooses the route provider callers use: online while the network is reachable, offline
// while it is not, re-chosen every frame from the device's reachability. Announces the
// return of the network, on which the app restarts a start-up that failed for lack of it.
//
// A route server that cannot be reached (refused, name not resolved, TLS refused, reset
// before a reply) is no network either: with the device online the factory probes the
// server (a HEAD of route.api_url) when it wakes and whenever the device comes online, and
// treats the device as offline while the server does not answer; it probes again every
// route.probe_interval_seconds (default 15) and announces the server's return exactly as a
// network return. Any HTTP status is an answer. A probe still unanswered after the interval
// counts as no answer.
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

    static constexpr std::string_view PROBE_INTERVAL_SETTING = "route.probe_interval_seconds";
    static constexpr double PROBE_INTERVAL_DEFAULT = 15.0;

    // The provider callers use; absent when it has been destroyed.
    IRouteProvider* Provider() const;
    void Provider(IRouteProvider* provider);
    // False while the first probe since the device came online has not been answered: a
    // start-up waits for it, so that it starts offline when the server is down.
    bool serverChecked() const;
    // False once a probe found the server unreachable, until one is answered again.
    bool serverReachable() const { return serverAnswered_.value_or(true); }

protected:
    void awake() override;
    void update() override;

private:
    engine::Routine initialise();
    void followReachability();
    engine::NetworkReachability currentReachability() const;
    void selectFor(engine::NetworkReachability reachability);

    // Starts, times out and reads the probes of the route server.
    void followServer();
    void startProbe();
    double probeInterval() const;

    ProviderRef<IRouteProvider> _defaultRouteProvider;
    std::shared_ptr<engine::WebRequest> probe_;
    double probeStarted_ = 0.0;
    // Nothing until a probe since the device came online was answered or refused.
    std::optional<bool> serverAnswered_;
};
