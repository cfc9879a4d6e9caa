#pragma once

#include <memory>

#include "engine/media/Texture.h"

namespace engine {

class Engine;

// A picture of the frame as the screen shows it, screen-sized and opaque: the background
// (the running AR camera's picture, scaled to cover the screen, or black), then the visible
// images of the screen-space canvases blended over it in drawing order: camera canvases,
// then overlays, each set by sorting order, and within a canvas its tree depth first.
// Images are raw images with a texture and images with a sprite, tinted by their colour and
// faded by their canvas groups; an element covers the box around its corners on screen.
// Called after the frame's updates (a routine waiting for the end of the frame) it shows
// that frame; PNG bytes come from the texture's encoder.
class ScreenCapture {
public:
    static std::shared_ptr<Texture> CaptureScreenshotAsTexture(Engine& engine);
};

}  // namespace engine
