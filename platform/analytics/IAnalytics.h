#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/analytics/AnalyticsApp.h"
#include "platform/analytics/DependencyCheck.h"

namespace platform {

// The analytics SDK as the app uses it: check (and fix) what it depends on, then the
// default app and named events. The check completes on a later frame, on the engine's
// thread. Until a check has reported Available there is no default app and events are
// dropped.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;

    virtual std::shared_ptr<DependencyCheck> checkAndFixDependencies() = 0;
    virtual std::optional<AnalyticsApp> defaultApp() const = 0;
    // A named event: one of AnalyticsEvents or the app's own ("POI_LOADED").
    virtual void logEvent(std::string_view name) = 0;
};

}  // namespace platform
