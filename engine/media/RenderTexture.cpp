/*
 * Keeps the target size apart from the texture's live size, which release() sets to zero, so
 * create() can allocate the same size again.
 */
#include "engine/media/RenderTexture.h"

namespace engine {

namespace {

int validDepth(int bits) { return bits == 0 || bits == 16 || bits == 24 || bits == 32 ? bits : 24; }

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width > 0 ? width : 1, height > 0 ? height : 1),
      targetWidth_(width > 0 ? width : 1),
      targetHeight_(height > 0 ? height : 1),
      depthBits_(validDepth(depthBits)) {}

bool RenderTexture::create() {
    if (!isCreated()) allocate(targetWidth_, targetHeight_);
    return isCreated();
}

// The zero size makes empty() true, and with it isCreated() false.
void RenderTexture::release() { allocate(0, 0); }

}  // namespace engine
