#pragma once

#include <cstdint>

#include "engine/device/LocationServiceStatus.h"

namespace engine {

class Engine;
class Settings;

// The device's location service switch, as the app sees it: started, it initialises for
// one frame and then runs, or fails when the user has switched location off (setting
// device.location_enabled, default true). The fixes themselves come from the map's
// location provider.
class LocationService {
public:
    static constexpr const char* ENABLED_SETTING = "device.location_enabled";

    LocationService() = default;
    explicit LocationService(Engine& engine) : engine_(&engine) {}
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    static LocationService& device();
    void configure(const Settings& settings);

    bool isEnabledByUser() const { return enabledByUser_; }
    void setEnabledByUser(bool enabled) { enabledByUser_ = enabled; }

    // Read at the current frame: Initializing in the frame of start(), then Running or
    // Failed. Without an engine a start takes effect at once.
    LocationServiceStatus status() const;
    void start();
    void stop();

private:
    std::uint64_t frame() const;

    Engine* engine_ = nullptr;
    bool enabledByUser_ = true;
    bool started_ = false;
    bool failed_ = false;  // as the user's switch stood when it was started
    std::uint64_t startFrame_ = 0;
};

}  // namespace engine
