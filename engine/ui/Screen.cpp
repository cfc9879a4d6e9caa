/*
 * Creates the engine's screen from the settings on first request and hands out that same service
 * afterwards, so later changes to the settings do not reach it.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"

namespace engine {

Screen& Screen::of(Engine& engine) {
    if (Screen* screen = engine.findService<Screen>()) return *screen;
    auto screen = std::make_shared<Screen>();
    const Settings& settings = Settings::shared();
    // Goes through setResolution so that zero or negative settings end up as one pixel.
    screen->setResolution(settings.getInt("screen.width", DEFAULT_WIDTH), settings.getInt("screen.height", DEFAULT_HEIGHT));
    const int dpi = settings.getInt("screen.dpi", static_cast<int>(DEFAULT_DPI));
    // A density of zero or less falls back to the default.
    screen->setDpi(dpi > 0 ? static_cast<float>(dpi) : DEFAULT_DPI);
    return engine.addService(std::move(screen));
}

Screen& Screen::current() {
    Engine* engine = Engine::current();
    if (!engine) throw std::logic_error("Screen::current() without an engine");
    return of(*engine);
}

void Screen::setResolution(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

}  // namespace engine
