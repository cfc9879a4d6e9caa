#pragma once

namespace engine {

class Engine;

// The device's display: its size in pixels and its density. There is no display here, so
// they come from the settings screen.width, screen.height and screen.dpi (a portrait
// phone by default) and tests may change them. One per engine.
class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;
    static constexpr float DEFAULT_DPI = 420.0f;

    // The engine's screen, read from the settings on first use.
    static Screen& of(Engine& engine);
    // The screen of Engine::current().
    static Screen& current();

    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }

    // How long the device stays awake without input: NEVER_SLEEP, SYSTEM_SETTING (the
    // device's own choice, the default) or seconds.
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

    // Sizes below one pixel are taken as one: nothing divides by a zero-sized screen.
    void setResolution(int width, int height);
    void setDpi(float dpi) { dpi_ = dpi; }

private:
    int width_ = DEFAULT_WIDTH;
    int height_ = DEFAULT_HEIGHT;
    float dpi_ = DEFAULT_DPI;
    int sleepTimeout_ = SYSTEM_SETTING;
};

}  // namespace engine
