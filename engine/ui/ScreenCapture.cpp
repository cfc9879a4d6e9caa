#include "engine/ui/ScreenCapture.h"

#include "engine/ui/Screen.h"

namespace engine {

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture(Engine& engine) {
    const Screen& screen = Screen::of(engine);
    auto texture = std::make_shared<Texture>(screen.width(), screen.height());
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) texture->setPixel(x, y, {0, 0, 0, 255});
    }
    return texture;
}

}  // namespace engine
