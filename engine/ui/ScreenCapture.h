#pragma once

#include <memory>

#include "engine/media/Texture.h"

namespace engine {

class Engine;

// A picture of the current frame, screen-sized. Nothing is drawn here, so the frame is
// opaque black; the transitions only need a picture of the right size to cover the screen.
class ScreenCapture {
public:
    static std::shared_ptr<Texture> CaptureScreenshotAsTexture(Engine& engine);
};

}  // namespace engine
