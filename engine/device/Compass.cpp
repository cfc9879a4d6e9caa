/*
 * Simulates a compass by computing its readings on demand. The heading comes from one stored value
 * or from a timed script, and the mode decides which applies and whether travel reports are taken.
 * The raw vector is derived from that same heading, so both readings agree.
 */
#include "engine/device/Compass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DeviceServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace engine {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double INCLINATION = 47.0 * PI / 180.0;
}  // namespace

Compass::Compass(Engine& engine) : engine_(&engine) {}

Compass& Compass::device() {
    return DeviceServices::of<Compass>([](Compass& compass) { compass.configure(Settings::shared()); });
}

void Compass::configure(const Settings& settings) {
    if (auto text = settings.get(HEADING_SETTING); text && !text->empty()) {
        try {
            setHeading(std::stof(*text));
        } catch (const std::exception&) {
            Log::warning(std::string(HEADING_SETTING) + " is no number of degrees; the compass follows the direction of travel");
        }
    }
    const int field = settings.getInt(FIELD_SETTING, 50);
    // Zero or a negative setting leaves the field strength as it was.
    if (field > 0) field_ = static_cast<float>(field);
}

// Wraps an angle into [0, 360): -90 gives 270 and 725 gives 5. NaN and infinities give 0.
float Compass::normalised(double degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    const auto f = static_cast<float>(d);
    // A tiny negative angle such as -1e-10 wraps to just below 360, which rounds up to 360.0f as a
    // float.
    return f >= 360.0f ? 0.0f : f;
}

glm::vec3 Compass::rawVector() const {
    if (!enabled_) return glm::vec3(0.0f);
    // North lies at -heading from the top of the phone; the field also points down.
    const double h = heading() * PI / 180.0;
    // At heading 90 and field 50 this is about 34.1, and the vector is roughly (-34.1, 0, -36.6),
    // of length 50.
    const double horizontal = field_ * std::cos(INCLINATION);
    return glm::vec3(static_cast<float>(-horizontal * std::sin(h)), static_cast<float>(horizontal * std::cos(h)),
                     static_cast<float>(-field_ * std::sin(INCLINATION)));
}

void Compass::setHeading(float degrees) {
    mode_ = Mode::Fixed;
    script_.clear();
    heading_ = normalised(degrees);
}

void Compass::playScript(std::vector<std::pair<double, float>> script) {
    // heading() stops at the first entry still ahead, so the list must be in time order. Of
    // entries with equal times, the one given last wins.
    std::stable_sort(script.begin(), script.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    mode_ = Mode::Scripted;
    script_ = std::move(script);
    scriptStart_ = now();
}

void Compass::followTravel() {
    mode_ = Mode::FollowTravel;
    script_.clear();
}

void Compass::reportTravelHeading(double degrees) {
    if (mode_ == Mode::FollowTravel) heading_ = normalised(degrees);
}

double Compass::now() const { return engine_ ? engine_->time().time : 0.0; }

float Compass::heading() const {
    if (mode_ != Mode::Scripted || script_.empty()) return heading_;
    const double elapsed = now() - scriptStart_;
    float h = script_.front().second;
    for (const auto& [at, scripted] : script_) {
        if (at > elapsed) break;
        h = scripted;
    }
    return normalised(h);
}

}  // namespace engine
