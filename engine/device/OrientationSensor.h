#pragma once

#include <utility>
#include <vector>

#include "engine/device/DeviceOrientation.h"

namespace engine {

class Engine;
class Settings;

// How the phone is held, as its motion sensors report it, and which screen orientations
// the app lets the screen turn to by itself. Headless, the orientation is set, or a script
// of orientations over the engine's scaled time, read when asked (setting
// device.orientation, default portrait).
class OrientationSensor {
public:
    static constexpr const char* ORIENTATION_SETTING = "device.orientation";

    OrientationSensor() = default;
    explicit OrientationSensor(Engine& engine) : engine_(&engine) {}
    OrientationSensor(const OrientationSensor&) = delete;
    OrientationSensor& operator=(const OrientationSensor&) = delete;

    static OrientationSensor& device();
    void configure(const Settings& settings);

    DeviceOrientation orientation() const;
    void setOrientation(DeviceOrientation orientation);
    // (seconds of scaled time after now, orientation); each holds from its time on, and
    // until the first one the orientation is what it was.
    void playScript(std::vector<std::pair<double, DeviceOrientation>> script);

    // The screen's auto-rotation flags (all on until the app says otherwise).
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;

private:
    double now() const;

    Engine* engine_ = nullptr;
    DeviceOrientation fixed_ = DeviceOrientation::Portrait;
    std::vector<std::pair<double, DeviceOrientation>> script_;
    double scriptStart_ = 0.0;
};

}  // namespace engine
