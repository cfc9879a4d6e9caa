/*
 * Each frame a HEAD probe of the route server and the device's own reachability are merged into
 * one network state, and a change of that state swaps the provider that callers get.
 * `followServer` keeps the probe's result in `serverAnswered_`, and `currentReachability` reads
 * it, so a silent server looks the same as a lost network. Until a result exists the server counts
 * as reachable, and the device alone decides.
 */
#include "app/route/providers/RouteProviderFactory.h"

#include "app/shared/RequestLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/settings/Settings.h"

using engine::NetworkReachability;

IRouteProvider* RouteProviderFactory::Provider() const { return _defaultRouteProvider.get(); }

// A provider set from outside stays only until the next reachability change, when `selectFor`
// overwrites it.
void RouteProviderFactory::Provider(IRouteProvider* provider) { _defaultRouteProvider.set(provider); }

void RouteProviderFactory::awake() {
    Instance = this;
    OnNetworkStateChanged = std::make_shared<engine::Event<>>();
    startRoutine(initialise());
    followServer();
}

// Without a probe in flight there is nothing to wait for, as when the device is offline or the URL
// is empty. A repeat probe keeps the earlier result, so this stays true.
bool RouteProviderFactory::serverChecked() const { return probe_ == nullptr || serverAnswered_.has_value(); }

double RouteProviderFactory::probeInterval() const {
    const int seconds = engine::Settings::shared().getInt(PROBE_INTERVAL_SETTING, static_cast<int>(PROBE_INTERVAL_DEFAULT));
    return seconds > 0 ? seconds : PROBE_INTERVAL_DEFAULT;
}

void RouteProviderFactory::startProbe() {
    probe_ = engine::WebRequest::head(AbstractRouteProvider::apiUrl());
    // Unscaled time keeps the timeout independent of the engine's time scale.
    probeStarted_ = engine().time().unscaledTime;
    probe_->send();
}

void RouteProviderFactory::followServer() {
    const bool deviceOnline = engine().application().internetReachability() != NetworkReachability::NotReachable;
    const std::string url = AbstractRouteProvider::apiUrl();
    if (!deviceOnline || url.empty()) {
        // Offline the server is not asked; once online again it is asked anew.
        if (probe_) probe_->dispose();
        probe_.reset();
        serverAnswered_.reset();
        return;
    }
    const double now = engine().time().unscaledTime;
    if (probe_ && !probe_->isDone() && now - probeStarted_ >= probeInterval()) probe_->abort();
    if (probe_ && probe_->isDone()) {
        // Any HTTP status is an answer; no usable reply at all is a server out of reach.
        const bool answered = probe_->responseCode() > 0;
        // Only a change is logged: two failures and then an answer give one warning and one info
        // line.
        if (!answered && serverAnswered_.value_or(true)) {
            engine::Log::warning("[RouteProviderFactory] The route server " + RequestLog::masked(url) +
                                 " cannot be reached (" + probe_->error() + "); using the stored copies");
        } else if (answered && serverAnswered_ == false) {
            engine::Log::info("[RouteProviderFactory] The route server answers again");
        }
        serverAnswered_ = answered;
        probe_.reset();
        // The wait restarts when a probe ends: with 15 seconds, one begun at 100 and ended by
        // timeout at 115 is repeated at 130.
        probeStarted_ = now;
    }
    // After a positive answer no probe is due until the offline branch above clears it.
    const bool due = !serverAnswered_.has_value() || (*serverAnswered_ == false && now - probeStarted_ >= probeInterval());
    if (!probe_ && due) startProbe();
}

engine::Routine RouteProviderFactory::initialise() {
    const NetworkReachability reachability = currentReachability();
    selectFor(reachability);
    // Recorded here so that the first check does not take the start-up state for a returning
    // network.
    lastKnownNetworkState = reachability;
    co_await engine::NextFrame{};
}

void RouteProviderFactory::update() {
    // Runs first so that a result read in this frame already counts in the reachability check.
    followServer();
    followReachability();
}

void RouteProviderFactory::followReachability() {
    const NetworkReachability reachability = currentReachability();
    if (reachability == lastKnownNetworkState) return;
    // Selected before the event, so listeners already get the online provider.
    selectFor(reachability);
    // Only the live factory announces: a replaced one that is still around would
    // otherwise raise the same class-wide event a second time for one return.
    if (lastKnownNetworkState == NetworkReachability::NotReachable && Instance.get() == this) {
        // Held here: a listener may create a factory, which replaces the event.
        const auto event = OnNetworkStateChanged;
        event->invoke();
    }
    // Written last because the test above needs the previous state.
    lastKnownNetworkState = reachability;
}

NetworkReachability RouteProviderFactory::currentReachability() const {
    if (!serverReachable()) return NetworkReachability::NotReachable;
    return engine().application().internetReachability();
}

void RouteProviderFactory::selectFor(NetworkReachability reachability) {
    Provider(reachability == NetworkReachability::NotReachable ? _offlineRouteProvider.get()
                                                               : _onlineRouteProvider.get());
}
