#include "engine/ui/ScreenCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenBackground.h"

namespace engine {

namespace {

// A part of a texture (uv 0..1, v from the bottom) drawn into a box of the screen (pixels,
// origin bottom left), nearest pixel, tinted and blended over what is there.
struct Layer {
    const Texture* texture = nullptr;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    Color tint;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool base = false;  // the background: copied, opaque
};

int toChannel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

// (value + 127) / 255 for value in 0..255*255, without dividing.
inline std::uint8_t div255(unsigned value) { return static_cast<std::uint8_t>((value + 128 + ((value + 128) >> 8)) >> 8); }

void draw(const Layer& layer, Texture& target) {
    const Texture& src = *layer.texture;
    const int width = target.width();
    const int height = target.height();
    if (src.empty() || !(layer.x1 > layer.x0) || !(layer.y1 > layer.y0)) return;
    const int ix0 = std::max(0, static_cast<int>(std::lround(layer.x0)));
    const int ix1 = std::min(width, static_cast<int>(std::lround(layer.x1)));
    const int iy0 = std::max(0, static_cast<int>(std::lround(layer.y0)));
    const int iy1 = std::min(height, static_cast<int>(std::lround(layer.y1)));
    if (ix0 >= ix1 || iy0 >= iy1) return;

    // Source column of each screen column, once per layer.
    std::vector<int> columns(static_cast<std::size_t>(ix1 - ix0));
    for (int x = ix0; x < ix1; ++x) {
        const float u = layer.uv.x + layer.uv.width * ((static_cast<float>(x) + 0.5f - layer.x0) / (layer.x1 - layer.x0));
        columns[static_cast<std::size_t>(x - ix0)] = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(src.width()))), 0, src.width() - 1);
    }
    const int tr = toChannel(layer.tint.r), tg = toChannel(layer.tint.g), tb = toChannel(layer.tint.b), ta = toChannel(layer.tint.a);
    const bool plain = tr == 256 && tg == 256 && tb == 256 && ta == 256;
    const std::uint8_t* srcPixels = src.pixels().data();
    std::uint8_t* dstPixels = target.pixelData();
    for (int y = iy0; y < iy1; ++y) {
        const float v = layer.uv.y + layer.uv.height * ((static_cast<float>(y) + 0.5f - layer.y0) / (layer.y1 - layer.y0));
        const int sy = src.height() - 1 - std::clamp(static_cast<int>(std::floor(v * static_cast<float>(src.height()))), 0, src.height() - 1);
        const std::uint8_t* srcRow = srcPixels + static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width()) * 4;
        std::uint8_t* dst = dstPixels + (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(ix0)) * 4;
        if (layer.base) {
            // The picture behind everything is opaque whatever its alpha says.
            for (const int column : columns) {
                std::memcpy(dst, srcRow + static_cast<std::size_t>(column) * 4, 3);
                dst[3] = 255;
                dst += 4;
            }
            continue;
        }
        for (const int column : columns) {
            const std::uint8_t* s = srcRow + static_cast<std::size_t>(column) * 4;
            unsigned a = s[3];
            if (plain && a == 255) {
                std::memcpy(dst, s, 4);
            } else if (plain) {
                if (a != 0) {
                    const unsigned keep = 255 - a;
                    dst[0] = div255(s[0] * a + dst[0] * keep);
                    dst[1] = div255(s[1] * a + dst[1] * keep);
                    dst[2] = div255(s[2] * a + dst[2] * keep);
                }
            } else {
                const unsigned r = (s[0] * static_cast<unsigned>(tr)) >> 8;
                const unsigned g = (s[1] * static_cast<unsigned>(tg)) >> 8;
                const unsigned b = (s[2] * static_cast<unsigned>(tb)) >> 8;
                a = (a * static_cast<unsigned>(ta)) >> 8;
                const unsigned keep = 255 - std::min(a, 255u);
                dst[0] = div255(r * a + dst[0] * keep);
                dst[1] = div255(g * a + dst[1] * keep);
                dst[2] = div255(b * a + dst[2] * keep);
            }
            dst += 4;
        }
    }
}

// The background scaled to cover the screen, its middle kept.
Layer coverLayer(const Texture& picture, int width, int height) {
    Layer layer;
    layer.texture = &picture;
    layer.base = true;
    layer.x1 = static_cast<float>(width);
    layer.y1 = static_cast<float>(height);
    const float screenAspect = static_cast<float>(width) / static_cast<float>(height);
    const float pictureAspect = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
    if (pictureAspect > screenAspect) {
        layer.uv.width = screenAspect / pictureAspect;
        layer.uv.x = (1.0f - layer.uv.width) / 2.0f;
    } else {
        layer.uv.height = pictureAspect / screenAspect;
        layer.uv.y = (1.0f - layer.uv.height) / 2.0f;
    }
    return layer;
}

bool isScreenSpace(const Canvas& canvas) { return canvas.renderMode() != Canvas::RenderMode::WorldSpace; }

// The element's image, if it shows one.
bool imageOf(const GameObject& object, Layer& layer) {
    if (const auto* raw = object.getComponent<RawImage>(); raw && raw->enabled() && raw->texture() && !raw->texture()->empty()) {
        layer.texture = raw->texture().get();
        layer.uv = raw->uvRect();
        layer.tint = raw->color();
        return true;
    }
    if (const auto* image = object.getComponent<Image>(); image && image->enabled() && image->sprite() && image->sprite()->texture() &&
                                                         !image->sprite()->texture()->empty()) {
        const Texture& texture = *image->sprite()->texture();
        const Sprite::Rect& r = image->sprite()->rect();
        const auto w = static_cast<float>(texture.width());
        const auto h = static_cast<float>(texture.height());
        layer.texture = &texture;
        layer.uv = Rect{r.x / w, r.y / h, r.width / w, r.height / h};
        layer.tint = image->color();
        return true;
    }
    return false;
}

void drawTree(const Transform& node, const Camera* camera, Texture& target) {
    const GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    Layer layer;
    const auto* rect = object.getComponent<RectTransform>();
    if (rect && imageOf(object, layer)) {
        layer.tint.a *= CanvasGroup::effectiveAlpha(object);
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const glm::vec3& corner : rect->worldCorners()) {
            const glm::vec2 p = Canvas::worldToScreenPoint(camera, corner);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        layer.x0 = minX;
        layer.y0 = minY;
        layer.x1 = maxX;
        layer.y1 = maxY;
        draw(layer, target);
    }
    for (const Transform* child : node.children()) drawTree(*child, camera, target);
}

}  // namespace

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture(Engine& engine) {
    const Screen& screen = Screen::of(engine);
    auto texture = std::make_shared<Texture>(screen.width(), screen.height());
    if (auto picture = ScreenBackground::of(engine).picture()) {
        draw(coverLayer(*picture, screen.width(), screen.height()), *texture);
    } else {
        std::uint8_t* p = texture->pixelData();
        const std::size_t count = static_cast<std::size_t>(screen.width()) * static_cast<std::size_t>(screen.height());
        for (std::size_t i = 0; i < count; ++i) p[i * 4 + 3] = 255;
    }

    // Root canvases only: a nested canvas draws as part of its parent's tree.
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : engine.findObjectsOfType<Canvas>()) {
        const Transform* parent = canvas->transform().parent();
        if (!canvas->enabled() || !isScreenSpace(*canvas)) continue;
        if (parent && parent->gameObject().getComponentInParent<Canvas>()) continue;
        canvases.push_back(canvas);
    }
    // A camera canvas without its camera shows as an overlay.
    auto overlay = [](const Canvas* c) { return c->eventCamera() == nullptr; };
    std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (overlay(a) != overlay(b)) return !overlay(a);
        return a->sortingOrder() < b->sortingOrder();
    });
    for (const Canvas* canvas : canvases) drawTree(canvas->transform(), canvas->eventCamera(), *texture);
    return texture;
}

}  // namespace engine
