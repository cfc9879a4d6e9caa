#pragma once

#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Engine;
class Settings;

// The device compass. Headless, the heading is given: fixed, a script of headings over the
// engine's scaled time, or following the direction of travel that the location source
// reports as the device moves. A script is read at the engine's time when the heading is
// read, so nothing needs driving per frame. Readings are 0 while the compass is not
// enabled, as on a phone whose app has not asked for it. The raw magnetometer vector
// (microtesla, device frame: x right, y to the top of the phone lying flat, z up) is the
// earth's field as seen at that heading, so its length is the field strength.
class Compass {
public:
    enum class Mode { Fixed, Scripted, FollowTravel };

    // Settings: device.compass_heading (degrees; a fixed heading) or, when it is not set,
    // the direction of travel; device.magnetic_field (microtesla, default 50).
    static constexpr const char* HEADING_SETTING = "device.compass_heading";
    static constexpr const char* FIELD_SETTING = "device.magnetic_field";

    Compass() = default;
    explicit Compass(Engine& engine);
    Compass(const Compass&) = delete;
    Compass& operator=(const Compass&) = delete;

    // The current engine's compass (one per device), set up from the shared settings.
    static Compass& device();
    void configure(const Settings& settings);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Degrees from north, [0, 360).
    float trueHeading() const { return enabled_ ? heading() : 0.0f; }
    float magneticHeading() const { return trueHeading(); }
    glm::vec3 rawVector() const;

    Mode mode() const { return mode_; }
    void setHeading(float degrees);
    // (seconds of scaled time after now, degrees) in any order; each heading holds from its
    // time on, the first one also before it.
    void playScript(std::vector<std::pair<double, float>> script);
    void followTravel();
    // The location source's bearing of the last move; taken only while following travel.
    void reportTravelHeading(double degrees);
    // Microtesla; 47 degrees of inclination, as in western Europe.
    void setFieldStrength(float microtesla) { field_ = microtesla; }

private:
    static float normalised(double degrees);
    double now() const;
    float heading() const;

    Engine* engine_ = nullptr;
    bool enabled_ = false;
    Mode mode_ = Mode::FollowTravel;
    float heading_ = 0.0f;
    float field_ = 50.0f;
    std::vector<std::pair<double, float>> script_;
    double scriptStart_ = 0.0;
};

}  // namespace engine
