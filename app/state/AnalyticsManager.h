#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/analytics/AnalyticsApp.h"

// The app's front to the analytics SDK. The first one created becomes the instance; when
// it starts it has the SDK check its dependencies, and once they are there it reports the
// app as opened. Events logged before that, in the editor, or after a failed check are
// dropped.
class AnalyticsManager : public engine::ComponentOf<AnalyticsManager> {
public:
    static inline engine::Ref<AnalyticsManager> instance;

    // The SDK's app; absent until the SDK is ready.
    std::optional<platform::AnalyticsApp> app;

    // A named event: one of platform::AnalyticsEvents or the app's own ("POI_LOADED").
    static void LogAppEvent(std::string_view eventName);

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine CheckDependencies();
};
