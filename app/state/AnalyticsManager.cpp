/*
 * Holds events back until the SDK check has passed: start() runs the check as a routine, which
 * fills app on success, and LogAppEvent() sends only when the instance has an app.
 */
#include "app/state/AnalyticsManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/AnalyticsEvents.h"

void AnalyticsManager::awake() {
    // A later manager does not take over while the instance is set, and LogAppEvent() looks only
    // at the instance's app.
    if (!instance) instance = this;
}

void AnalyticsManager::start() { startRoutine(CheckDependencies()); }

engine::Routine AnalyticsManager::CheckDependencies() {
    platform::IAnalytics& sdk = platform::Analytics::sdk();
    auto check = sdk.checkAndFixDependencies();
    co_await check;
    if (check->status() != platform::DependencyStatus::Available) {
        engine::Log::error("Could not resolve all analytics dependencies: " +
                           std::string(platform::toString(check->status())));
        co_return;
    }
    // Must be set before APP_OPEN is logged below, since LogAppEvent() drops events while app is
    // empty.
    app = sdk.defaultApp();
    if (!app) co_return;
    engine::Log::warning("initialized " + app->name + ", " + app->appId);
    LogAppEvent(platform::AnalyticsEvents::APP_OPEN);
}

void AnalyticsManager::LogAppEvent(std::string_view eventName) {
    AnalyticsManager* manager = instance.get();
    if (!manager || !manager->app || manager->engine().application().isEditor()) return;
    platform::Analytics::sdk().logEvent(eventName);
}
