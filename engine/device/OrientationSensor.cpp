/*
 * Reports how the phone is held, worked out from the engine's time whenever it is asked. A fixed
 * orientation is the base, and script entries whose time has come override it. Setting an
 * orientation drops the script.
 */
#include "engine/device/OrientationSensor.h"

#include <algorithm>

#include "engine/core/DeviceServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace engine {

OrientationSensor& OrientationSensor::device() {
    return DeviceServices::of<OrientationSensor>([](OrientationSensor& sensor) { sensor.configure(Settings::shared()); });
}

void OrientationSensor::configure(const Settings& settings) {
    const auto text = settings.get(ORIENTATION_SETTING);
    if (!text) return;
    if (auto o = parseDeviceOrientation(*text)) {
        fixed_ = *o;
    } else {
        Log::warning(std::string(ORIENTATION_SETTING) + " is no device orientation; the phone is held upright");
    }
}

double OrientationSensor::now() const { return engine_ ? engine_->time().time : 0.0; }

DeviceOrientation OrientationSensor::orientation() const {
    const double elapsed = now() - scriptStart_;
    DeviceOrientation o = fixed_;
    // With entries at 1 and 3 seconds, 2 seconds elapsed gives the first one; before 1 second
    // fixed_ still holds.
    for (const auto& [at, scripted] : script_) {
        if (at > elapsed) break;
        o = scripted;
    }
    return o;
}

void OrientationSensor::setOrientation(DeviceOrientation orientation) {
    script_.clear();
    fixed_ = orientation;
}

void OrientationSensor::playScript(std::vector<std::pair<double, DeviceOrientation>> script) {
    // Must come before script_ and scriptStart_ change, because orientation() reads both to find
    // what the old script last gave.
    fixed_ = orientation();
    std::stable_sort(script.begin(), script.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    script_ = std::move(script);
    scriptStart_ = now();
}

}  // namespace engine
