/*
 * Derives the location service's state from a few flags and the frame of the last start, so
 * nothing has to be updated per frame.
 */
#include "engine/device/LocationService.h"

#include "engine/core/DeviceServices.h"
#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"

namespace engine {

LocationService& LocationService::device() {
    return DeviceServices::of<LocationService>([](LocationService& service) { service.configure(Settings::shared()); });
}

void LocationService::configure(const Settings& settings) { enabledByUser_ = settings.getBool(ENABLED_SETTING, true); }

std::uint64_t LocationService::frame() const { return engine_ ? engine_->time().frameCount : 0; }

LocationServiceStatus LocationService::status() const {
    if (!started_) return LocationServiceStatus::Stopped;
    // Started in frame 10, the service is still initializing in frame 10 and has its result from
    // frame 11 on.
    if (engine_ && frame() <= startFrame_) return LocationServiceStatus::Initializing;
    return failed_ ? LocationServiceStatus::Failed : LocationServiceStatus::Running;
}

void LocationService::start() {
    // Repeated starts don't restart initialization, but a failed service may try again.
    if (started_ && !failed_) return;
    started_ = true;
    failed_ = !enabledByUser_;
    startFrame_ = frame();
}

void LocationService::stop() { started_ = false; }

}  // namespace engine
