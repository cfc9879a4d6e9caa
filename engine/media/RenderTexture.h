#pragma once

#include "engine/media/Texture.h"

namespace engine {

// A texture that cameras and video players draw into, with a depth buffer of depthBits
// (0, 16, 24 or 32). Its pixels exist from creation until release(); a released target
// reads empty (so a camera measures the screen again) until create() makes it anew at
// its size.
class RenderTexture : public Texture {
public:
    // Sizes below one pixel are taken as one; other depths than 0, 16, 24 and 32 as 24.
    RenderTexture(int width, int height, int depthBits = 24);

    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }
    int depth() const { return depthBits_; }

    bool isCreated() const { return !empty(); }
    // Allocates the pixels (transparent black) when released; true once they exist.
    bool create();
    // Frees the pixels; harmless when already released.
    void release();

private:
    int targetWidth_;
    int targetHeight_;
    int depthBits_;
};

}  // namespace engine
