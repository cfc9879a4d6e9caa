/*
 * Renders the screen in software in three stages. First the background and the images of each root
 * canvas tree are gathered as layers, in drawing order. Then each layer is laid out as a Placed,
 * which works out the source pixel for every covered column and row. Last, the rows are blended
 * into the target in bands on several threads. Layers and their layouts point straight into
 * texture pixels, so the source textures must stay alive and unchanged until the capture returns.
 */
#include "engine/ui/ScreenCapture.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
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
    // Borrowed, not owned; it must outlive the layer and the Placed built from it.
    const Texture* texture = nullptr;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    Color tint;
    // May reach past the screen or be empty; Placed clips it.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool base = false;  // the background: copied, opaque
};

// Full strength is 256, not 255, so that (c * 256) >> 8 gives back c exactly; 0.5 becomes 128,
// which halves a channel.
int toChannel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

// (value + 127) / 255 for value in 0..255*255, without dividing.
inline std::uint8_t div255(unsigned value) { return static_cast<std::uint8_t>((value + 128 + ((value + 128) >> 8)) >> 8); }

// A layer laid out on the screen's pixels: the screen box it covers (rows counted from the
// top, as the target stores them), and for each of its columns and rows the source pixel.
class Placed {
public:
    // Each early return leaves hidden_ at its initial true, so covers() refuses every row and the
    // empty tables are never read.
    Placed(const Layer& layer, int width, int height) : base_(layer.base) {
        const Texture& src = *layer.texture;
        // Written as negated comparisons so that a box with NaN edges is dropped too.
        if (src.empty() || !(layer.x1 > layer.x0) || !(layer.y1 > layer.y0)) return;
        // Edges round to whole pixels with the right one excluded: a box from 10.4 to 20.6 covers
        // columns 10 to 20.
        x0_ = std::max(0, static_cast<int>(std::lround(layer.x0)));
        x1_ = std::min(width, static_cast<int>(std::lround(layer.x1)));
        const int iy0 = std::max(0, static_cast<int>(std::lround(layer.y0)));
        const int iy1 = std::min(height, static_cast<int>(std::lround(layer.y1)));
        if (x0_ >= x1_ || iy0 >= iy1) return;
        // Turns the box upside down for storage: on a screen 100 high, y from 10 to 30 becomes
        // rows 70 to 89, with bottom_ at 90.
        top_ = height - iy1;
        bottom_ = height - iy0;
        columns_.resize(static_cast<std::size_t>(x1_ - x0_));
        for (int x = x0_; x < x1_; ++x) {
            // Samples at the pixel's centre and measures from the unclipped, unrounded box, so a
            // layer partly off the screen is cut rather than squeezed.
            const float u = layer.uv.x + layer.uv.width * ((static_cast<float>(x) + 0.5f - layer.x0) / (layer.x1 - layer.x0));
            // The clamp is needed at the border: a box ending at 20.5 includes column 20, whose
            // centre gives u = 1 for a full uv, one past the last source pixel. A uv outside 0..1
            // repeats the edge pixel.
            const int sx = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(src.width()))), 0, src.width() - 1);
            columns_[static_cast<std::size_t>(x - x0_)] = static_cast<std::uint32_t>(sx) * 4;
        }
        rows_.resize(static_cast<std::size_t>(bottom_ - top_));
        for (int row = top_; row < bottom_; ++row) {
            const int y = height - 1 - row;
            const float v = layer.uv.y + layer.uv.height * ((static_cast<float>(y) + 0.5f - layer.y0) / (layer.y1 - layer.y0));
            const int fromBottom = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(src.height()))), 0, src.height() - 1);
            // v counts from the bottom but the source rows are stored from the top.
            const auto sy = static_cast<std::size_t>(src.height() - 1 - fromBottom);
            rows_[static_cast<std::size_t>(row - top_)] = src.pixels().data() + sy * static_cast<std::size_t>(src.width()) * 4;
        }
        tint_ = {toChannel(layer.tint.r), toChannel(layer.tint.g), toChannel(layer.tint.b), toChannel(layer.tint.a)};
        plain_ = tint_[0] == 256 && tint_[1] == 256 && tint_[2] == 256 && tint_[3] == 256;
        // A fully transparent tint skips the layer, except for the background, which ignores its
        // tint.
        hidden_ = tint_[3] == 0 && !base_;
    }

    // Must be true before drawRow is called for a row, because drawRow indexes rows_ without a
    // check.
    bool covers(int row) const { return !hidden_ && row >= top_ && row < bottom_; }

    // Draws this layer's part of one screen row; `line` is the row's first pixel.
    void drawRow(int row, std::uint8_t* line) const {
        const std::uint8_t* srcRow = rows_[static_cast<std::size_t>(row - top_)];
        std::uint8_t* dst = line + static_cast<std::size_t>(x0_) * 4;
        if (base_) {
            // The picture behind everything is opaque whatever its alpha says.
            for (const std::uint32_t column : columns_) {
                std::memcpy(dst, srcRow + column, 4);
                dst[3] = 255;
                dst += 4;
            }
            return;
        }
        if (plain_) {
            for (const std::uint32_t column : columns_) {
                const std::uint8_t* s = srcRow + column;
                const unsigned a = s[3];
                // Opaque pixels are copied and transparent ones skipped; blending would give the
                // same colours, only slower.
                if (a == 255) {
                    std::memcpy(dst, s, 4);
                } else if (a != 0) {
                    const unsigned keep = 255 - a;
                    // The weights a and keep add up to 255, so the sum stays in div255's range:
                    // 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) / 255 = 150. The
                    // target's alpha is not touched because the background already made it 255.
                    dst[0] = div255(s[0] * a + dst[0] * keep);
                    dst[1] = div255(s[1] * a + dst[1] * keep);
                    dst[2] = div255(s[2] * a + dst[2] * keep);
                }
                dst += 4;
            }
            return;
        }
        const auto tr = static_cast<unsigned>(tint_[0]), tg = static_cast<unsigned>(tint_[1]), tb = static_cast<unsigned>(tint_[2]),
                   ta = static_cast<unsigned>(tint_[3]);
        for (const std::uint32_t column : columns_) {
            const std::uint8_t* s = srcRow + column;
            // Scales the pixel's alpha by the tint's: 200 with a tint of 128 gives 100. At full
            // tint it stays at most 255.
            const unsigned a = (s[3] * ta) >> 8;
            if (a != 0) {
                const unsigned keep = 255 - std::min(a, 255u);
                // The source colour is tinted first, then weighted by the combined alpha.
                dst[0] = div255(((s[0] * tr) >> 8) * a + dst[0] * keep);
                dst[1] = div255(((s[1] * tg) >> 8) * a + dst[1] * keep);
                dst[2] = div255(((s[2] * tb) >> 8) * a + dst[2] * keep);
            }
            dst += 4;
        }
    }

private:
    bool base_;
    bool plain_ = true;
    // Stays true until the constructor has filled both tables.
    bool hidden_ = true;
    int x0_ = 0, x1_ = 0, top_ = 0, bottom_ = 0;
    std::array<int, 4> tint_{};
    // Byte offsets within a source row, added to the row pointers in rows_. The scaling is thus
    // computed once per column and once per row, not for each pixel.
    std::vector<std::uint32_t> columns_;
    std::vector<const std::uint8_t*> rows_;
};

// The background scaled to cover the screen, its middle kept.
Layer coverLayer(const Texture& picture, int width, int height) {
    Layer layer;
    layer.texture = &picture;
    layer.base = true;
    layer.x1 = static_cast<float>(width);
    layer.y1 = static_cast<float>(height);
    const float screenAspect = static_cast<float>(width) / static_cast<float>(height);
    const float pictureAspect = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
    // A wider picture loses its sides: 1920x1080 on a 1080x1920 screen keeps 0.5625 / 1.778 =
    // 0.316 of its width, starting at u = 0.342. Otherwise the full width is kept and the top and
    // bottom are cut.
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
    // A usable raw image wins over a sprite image on the same object; one that is disabled or has
    // no picture lets the sprite be tried.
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
        // Sprite rectangles are in texture pixels: x 64 and width 64 in a texture 256 wide become
        // 0.25 and 0.25.
        layer.uv = Rect{r.x / w, r.y / h, r.width / w, r.height / h};
        layer.tint = image->color();
        return true;
    }
    return false;
}

// Adds a node before its children, and siblings in order, so that children cover their parent and
// later siblings cover earlier ones.
void collectTree(const Transform& node, const Camera* camera, std::vector<Layer>& layers) {
    const GameObject& object = node.gameObject();
    // Leaves out the whole subtree, not just this object.
    if (!object.activeInHierarchy()) return;
    Layer layer;
    const auto* rect = object.getComponent<RectTransform>();
    if (rect && imageOf(object, layer)) {
        layer.tint.a *= CanvasGroup::effectiveAlpha(object);
        // The infinities let the first corner set all four limits. A turned element is drawn
        // unturned over its bounding box: a 100 pixel square at 45 degrees fills a box about 141
        // wide.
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
        layers.push_back(layer);
    }
    // Runs for objects without an image too, so plain containers still pass on their children. The
    // whole tree uses the root canvas's camera.
    for (const Transform* child : node.children()) collectTree(*child, camera, layers);
}

// Draws every layer, in order, into the rows [first, last) of the target, a row at a time so
// that the row being blended stays in the cache.
void composite(const std::vector<Placed>& layers, Texture& target, int first, int last) {
    const auto stride = static_cast<std::size_t>(target.width()) * 4;
    for (int row = first; row < last; ++row) {
        std::uint8_t* line = target.pixelData() + static_cast<std::size_t>(row) * stride;
        for (const Placed& layer : layers)
            if (layer.covers(row)) layer.drawRow(row, line);
    }
}

// Large captures are split in bands of rows over the cores this process may use; the layers
// are only read.
void compositeInBands(const std::vector<Placed>& layers, Texture& target) {
    constexpr std::size_t kPixelsPerBand = 256 * 1024;
    constexpr int kMaxBands = 8;
    const auto pixels = static_cast<std::size_t>(target.width()) * static_cast<std::size_t>(target.height());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // If the affinity call fails, the work stays on one thread.
    const int cores = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? std::max(1, CPU_COUNT(&allowed)) : 1;
    const auto most = static_cast<std::size_t>(std::min(cores, kMaxBands));
    // 1080x1920 is 2073600 pixels, which gives 7 bands if at least 7 cores are allowed, or 4 on 4
    // cores. Small captures get one band and start no thread.
    const auto bands = static_cast<int>(std::clamp<std::size_t>(pixels / kPixelsPerBand, 1, most));
    const int height = target.height();
    auto drawBand = [&layers, &target, bands, height](int band) {
        // One band's end is the next one's start, so rows are neither missed nor drawn by two
        // threads: with 1920 rows in 7 bands, band 0 ends at 274 and band 1 runs from 274 to 548.
        composite(layers, target, height * band / bands, height * (band + 1) / bands);
    };
    // The threads join when this vector is destroyed, so every band is finished on return and the
    // references held by drawBand stay valid.
    std::vector<std::jthread> helpers;
    // Declared outside the try so that the handler goes on from the very band whose thread failed
    // to start.
    int band = 1;
    try {
        for (; band < bands; ++band) helpers.emplace_back(drawBand, band);
    } catch (const std::system_error&) {
        // No thread to be had: this one draws the bands left over.
        for (; band < bands; ++band) drawBand(band);
    }
    // The calling thread takes band 0 itself, which is the whole picture when there is only one
    // band.
    drawBand(0);
}

}  // namespace

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture(Engine& engine) {
    const Screen& screen = Screen::of(engine);
    auto texture = std::make_shared<Texture>(screen.width(), screen.height());
    std::vector<Layer> layers;
    // Held until the end of the function, since the background layer points into its pixels.
    const auto picture = ScreenBackground::of(engine).picture();
    if (picture) {
        layers.push_back(coverLayer(*picture, screen.width(), screen.height()));
    } else {
        std::uint8_t* p = texture->pixelData();
        const std::size_t count = static_cast<std::size_t>(screen.width()) * static_cast<std::size_t>(screen.height());
        // Sets the alpha alone; blended layers leave it as it is, so it has to be opaque from the
        // start.
        for (std::size_t i = 0; i < count; ++i) p[i * 4 + 3] = 255;
    }

    // Root canvases only: a nested canvas draws as part of its parent's tree.
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : engine.findObjectsOfType<Canvas>()) {
        const Transform* parent = canvas->transform().parent();
        if (!canvas->enabled() || !isScreenSpace(*canvas)) continue;
        // The search starts at the parent, so a canvas does not find itself.
        if (parent && parent->gameObject().getComponentInParent<Canvas>()) continue;
        canvases.push_back(canvas);
    }
    // A camera canvas without its camera shows as an overlay.
    auto overlay = [](const Canvas* c) { return c->eventCamera() == nullptr; };
    // Camera canvases come before overlays whatever their numbers: a camera canvas of order 5 is
    // still covered by an overlay of order 0. The stable sort keeps equal orders as they were
    // found.
    std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (overlay(a) != overlay(b)) return !overlay(a);
        return a->sortingOrder() < b->sortingOrder();
    });
    for (const Canvas* canvas : canvases) collectTree(canvas->transform(), canvas->eventCamera(), layers);

    std::vector<Placed> placed;
    placed.reserve(layers.size());
    // Keeps the layers' order, which is the drawing order, with any background picture first.
    for (const Layer& layer : layers) placed.emplace_back(layer, screen.width(), screen.height());
    compositeInBands(placed, *texture);
    return texture;
}

}  // namespace engine
