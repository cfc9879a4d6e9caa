#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FramePump.h"
#include "platform/map/ILocationProvider.h"

namespace engine {
class Engine;
}

namespace platform {

// One point of a recorded walk: where the device is `time` seconds after the track starts.
struct TimedPosition {
    double time = 0.0;
    GeoCoordinate position;
    float accuracy = 0.0f;
};

// The device's own location source. Headless, the device's position is fed in: a fixed
// position set by the caller, or a track of timed positions that is replayed on the
// engine's time. Attached to an engine it is one of the run loop's pumps, so a track's
// fixes arrive at the start of a frame, like any device input, one notification per fix
// in track order. Without an engine, tick() drives it. Each fix that moves the device turns
// the engine's compass when that follows the direction of travel.
class DeviceLocationProvider : public ILocationProvider, public engine::FramePump {
public:
    DeviceLocationProvider() = default;
    explicit DeviceLocationProvider(engine::Engine& engine);
    DeviceLocationProvider(const DeviceLocationProvider&) = delete;
    DeviceLocationProvider& operator=(const DeviceLocationProvider&) = delete;
    ~DeviceLocationProvider() override;

    const Location& currentLocation() const override { return current_; }
    engine::Event<const Location&>& onLocationUpdated() override { return updated_; }

    // A new fix now, stamped with the last engine time seen; stops a running track.
    void setPosition(GeoCoordinate position, float accuracy = 0.0f);

    // Replaces any running track. The track starts at the last engine time seen; each
    // point becomes a fix at the first tick at or after its time. Points must be in time
    // order; one that is earlier than its predecessor is raised right after it.
    void playTrack(std::vector<TimedPosition> track);
    void stopTrack();
    bool isPlayingTrack() const { return next_ < track_.size(); }

    void tick(double engineTime);

    // FramePump: ticks with the engine's scaled time. Fixes come only from the track, so
    // waiting is plain sleeping.
    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

private:
    void publish(GeoCoordinate position, float accuracy);

    engine::Engine* engine_ = nullptr;
    Location current_;
    engine::Event<const Location&> updated_;
    std::vector<TimedPosition> track_;
    std::size_t next_ = 0;
    double trackStart_ = 0.0;
    double now_ = 0.0;
};

}  // namespace platform
