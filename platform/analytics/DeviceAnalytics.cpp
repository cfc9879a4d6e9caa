/*
 * Answers dependency checks and appends events as JSON lines for one engine, or runs detached
 * without one. A requested check only queues in pending_; the next collect() completes it with
 * whatever status_ holds by then. An Available status also sets ready_, which opens defaultApp()
 * and logEvent().
 */
#include "platform/analytics/DeviceAnalytics.h"

#include <cstdint>
#include <thread>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "engine/json/JsonUtility.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {

struct EventLine {
    std::string event;
    std::string app_id;
    std::string time;
    std::int64_t frame = 0;

    template <class V>
    void Fields(V& v) {
        v("event", event);
        v("app_id", app_id);
        v("time", time);
        v("frame", frame);
    }
};

}  // namespace

DeviceAnalytics::DeviceAnalytics(engine::Engine& engine) : engine_(&engine) { engine.addPump(this); }

DeviceAnalytics::~DeviceAnalytics() {
    // A detached instance has no engine and was never added as a pump.
    if (engine_) engine_->removePump(this);
}

void DeviceAnalytics::configure(const engine::Settings& settings) {
    if (auto text = settings.get("analytics.dependencies")) {
        if (auto status = parseDependencyStatus(*text)) {
            status_ = *status;
        } else {
            engine::Log::warning("[Analytics] unknown analytics.dependencies status");
        }
    }
    // A missing setting falls back to the current value, so configuring again changes only what
    // the settings name.
    app_.name = settings.getOr("analytics.app_name", app_.name);
    app_.appId = settings.getOr("analytics.app_id", app_.appId);
}

std::filesystem::path DeviceAnalytics::eventsFile() const {
    if (!engine_) return {};
    return engine_->application().deviceFolder() / EVENTS_FILE;
}

std::shared_ptr<DependencyCheck> DeviceAnalytics::checkAndFixDependencies() {
    auto check = std::make_shared<DependencyCheck>();
    pending_.push_back(check);
    return check;
}

std::optional<AnalyticsApp> DeviceAnalytics::defaultApp() const {
    if (!ready_) return std::nullopt;
    return app();
}

AnalyticsApp DeviceAnalytics::app() const {
    // The bundle identifier is read when needed: the front end may set it after start.
    AnalyticsApp app = app_;
    if (app.appId.empty() && engine_) app.appId = engine_->application().identifier();
    return app;
}

void DeviceAnalytics::logEvent(std::string_view name) {
    const std::filesystem::path file = eventsFile();
    // The path is empty without an engine, so this test also guards the use of engine_ for the
    // frame count below.
    if (!ready_ || file.empty()) return;
    EventLine line;
    line.event = std::string(name);
    line.app_id = app().appId;
    line.time = engine::DateTimeText::format(engine::Clock::utcNow(), engine::DateTimeText::ISO8601,
                                             engine::Culture::invariant());
    line.frame = static_cast<std::int64_t>(engine_->time().frameCount);
    // The writer escapes control characters, so each event stays on its one line.
    if (!engine::FileSystem::appendText(file, engine::JsonUtility::ToJson(line) + "\n")) {
        engine::Log::warning("[Analytics] could not write " + file.string());
    }
}

void DeviceAnalytics::collect() {
    // Taking the whole list first means a check requested while these complete waits for the next
    // collect() and cannot disturb the loop.
    std::vector<std::shared_ptr<DependencyCheck>> due = std::exchange(pending_, {});
    for (auto& check : due) {
        // Once set, ready_ stays set, even if a later check reports another status. It is updated
        // before complete(), so code that sees the check done also finds the default app.
        ready_ = ready_ || status_ == DependencyStatus::Available;
        check->complete(status_);
    }
}

void DeviceAnalytics::wait(std::chrono::nanoseconds maxWait) { std::this_thread::sleep_for(maxWait); }

}  // namespace platform
