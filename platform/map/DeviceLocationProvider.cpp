#include "platform/map/DeviceLocationProvider.h"

#include <cmath>
#include <optional>
#include <thread>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/device/Compass.h"

namespace platform {

namespace {

glm::dvec3 unitVector(GeoCoordinate c) {
    const double lat = glm::radians(c.x);
    const double lng = glm::radians(c.y);
    return {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
}

// The direction of a move as a compass heading: the step seen in the tangent plane at its
// start. Nothing for a step too short to have one.
std::optional<double> travelHeading(GeoCoordinate from, GeoCoordinate to) {
    const glm::dvec3 p = unitVector(from);
    const glm::dvec3 step = unitVector(to) - p;
    const double lng = glm::radians(from.y);
    const double lat = glm::radians(from.x);
    const glm::dvec3 east{-std::sin(lng), std::cos(lng), 0.0};
    const glm::dvec3 north{-std::sin(lat) * std::cos(lng), -std::sin(lat) * std::sin(lng), std::cos(lat)};
    const double e = glm::dot(step, east);
    const double n = glm::dot(step, north);
    if (std::hypot(e, n) < 1e-12) return std::nullopt;
    return glm::degrees(std::atan2(e, n));
}

}  // namespace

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
    // A compass that follows the direction of travel turns with each move; one that the
    // device has not made yet is left alone.
    if (engine_ && current_.isLocationServiceEnabled) {
        if (auto* compass = engine_->findService<engine::Compass>()) {
            if (auto heading = travelHeading(current_.latitudeLongitude, position)) compass->reportTravelHeading(*heading);
        }
    }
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
