#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FramePump.h"
#include "platform/analytics/IAnalytics.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace platform {

// The device's analytics SDK, headless. The dependency check answers, one frame later,
// with the device's status: the setting "analytics.dependencies" (available | disabled |
// invalid | missing | update_required | other; default available) or setDependencyStatus.
// The default app is named by "analytics.app_name" (default "default") and
// "analytics.app_id" (default the app's bundle identifier).
//
// Each event is one JSON object on its own line of <device>/analytics.jsonl:
//   {"event":"app_open","app_id":"com.quon.sample","time":"2026-12-22T10:00:00Z","frame":3}
// with the engine clock's UTC time and the engine frame. Attached to an engine it is one of
// the run loop's pumps; without one, collect() drives it and events have nowhere to go.
class DeviceAnalytics : public IAnalytics, public engine::FramePump {
public:
    static constexpr std::string_view EVENTS_FILE = "analytics.jsonl";

    DeviceAnalytics() = default;
    explicit DeviceAnalytics(engine::Engine& engine);
    DeviceAnalytics(const DeviceAnalytics&) = delete;
    DeviceAnalytics& operator=(const DeviceAnalytics&) = delete;
    ~DeviceAnalytics() override;

    // Unknown status texts keep the current status and log a warning.
    void configure(const engine::Settings& settings);
    DependencyStatus dependencyStatus() const { return status_; }
    void setDependencyStatus(DependencyStatus status) { status_ = status; }
    // An empty id stands for the app's bundle identifier.
    void setApp(AnalyticsApp app) { app_ = std::move(app); }

    // Where events are written; empty when there is no device.
    std::filesystem::path eventsFile() const;

    std::shared_ptr<DependencyCheck> checkAndFixDependencies() override;
    std::optional<AnalyticsApp> defaultApp() const override;
    void logEvent(std::string_view name) override;

    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

private:
    AnalyticsApp app() const;

    engine::Engine* engine_ = nullptr;
    DependencyStatus status_ = DependencyStatus::Available;
    AnalyticsApp app_{"default", ""};
    bool ready_ = false;
    std::vector<std::shared_ptr<DependencyCheck>> pending_;
};

}  // namespace platform
