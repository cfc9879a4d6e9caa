#include "platform/map/DeviceLocationProvider.h"

#include <thread>
#include <utility>

#include "engine/core/Engine.h"

namespace platform {

DeviceLocationProvider::DeviceLocationProvider(engine::Engine& engine) : engine_(&engine) { engine.addPump(this); }

DeviceLocationProvider::~DeviceLocationProvider() {
    if (engine_) engine_->removePump(this);
}

void DeviceLocationProvider::collect() {
    if (engine_) tick(engine_->time().time);
}

void DeviceLocationProvider::wait(std::chrono::nanoseconds maxWait) { std::this_thread::sleep_for(maxWait); }

void DeviceLocationProvider::setPosition(GeoCoordinate position, float accuracy) {
    stopTrack();
    publish(position, accuracy);
}

void DeviceLocationProvider::playTrack(std::vector<TimedPosition> track) {
    track_ = std::move(track);
    next_ = 0;
    trackStart_ = now_;
}

void DeviceLocationProvider::stopTrack() {
    track_.clear();
    next_ = 0;
}

void DeviceLocationProvider::tick(double engineTime) {
    now_ = engineTime;
    // A listener may set a position (which ends the track) or play another track (which
    // this loop then goes on with); the point is copied before anyone is called.
    while (next_ < track_.size() && track_[next_].time <= now_ - trackStart_) {
        const TimedPosition point = track_[next_++];
        publish(point.position, point.accuracy);
    }
}

void DeviceLocationProvider::publish(GeoCoordinate position, float accuracy) {
    current_.latitudeLongitude = position;
    current_.accuracy = accuracy;
    current_.timestamp = now_;
    current_.isLocationServiceEnabled = true;
    // Listeners get a copy: one that feeds a new position must not change what the
    // listeners after it see for this fix.
    const Location fix = current_;
    updated_.invoke(fix);
}

}  // namespace platform
