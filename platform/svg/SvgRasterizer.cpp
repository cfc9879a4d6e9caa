/*
 * Renders an SVG document to a texture and wraps it as a sprite. The document is turned back into
 * text, loaded by librsvg, measured, painted on a cairo surface and converted pixel by pixel. The
 * handle, context, surface and error are C objects released by hand, so every early return has to
 * free whatever exists by then.
 */
#include "platform/svg/SvgRasterizer.h"

#include <cmath>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace platform {

namespace {

// The largest side drawn: a drawing claiming a huge size must not take all memory.
constexpr double kMaxSide = 8192.0;

}  // namespace

std::shared_ptr<engine::Texture> SvgRasterizer::rasterize(const SvgDocument& svg, std::string* error) {
    const std::string text = svg.toString();
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &gerror);
    if (!handle) {
        // The message is copied into *error before g_error_free() destroys it.
        if (error) *error = gerror ? gerror->message : "unreadable SVG";
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    // One pixel per unit: the DPI only matters for physical units, taken at 96 as CSS does.
    rsvg_handle_set_dpi(handle, 96.0);
    gdouble w = 0, h = 0;
    // This fails when width and height give no fixed pixel size, as with percentages; the view box
    // then supplies it.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasW = FALSE, hasH = FALSE, hasBox = FALSE;
        RsvgLength lw, lh;
        RsvgRectangle box;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasBox, &box);
        if (hasBox) {
            w = box.width;
            h = box.height;
        }
    }
    // Rounds up so that a partly covered last pixel is kept: 10.2 becomes 11. The cap comes before
    // the cast, which keeps a huge value within int range, and applies to each side separately.
    const int width = static_cast<int>(std::ceil(std::min(w, kMaxSide)));
    const int height = static_cast<int>(std::ceil(std::min(h, kMaxSide)));
    if (width <= 0 || height <= 0) {
        if (error) *error = "the SVG has no size";
        g_object_unref(handle);
        return nullptr;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    // gerror is still null here, as GLib requires, because a failed load has already returned.
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        if (error) *error = gerror ? gerror->message : "the SVG could not be drawn";
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return nullptr;
    }

    // Cairo keeps premultiplied native-endian ARGB; textures hold straight RGBA.
    cairo_surface_flush(surface);
    auto texture = std::make_shared<engine::Texture>(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by the stride in bytes, since cairo may pad a row beyond width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            // Undoes the multiplication by alpha, with a / 2 added to round to nearest. For alpha
            // 128 a stored 64 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and has
            // no colour to recover, so it gives 0.
            auto un = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255, static_cast<int>((c * 255 + a / 2) / a)));
            };
            texture->setPixel(x, y, {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<std::uint8_t>(a)});
        }
    }
    cairo_surface_destroy(surface);
    return texture;
}

std::shared_ptr<engine::Sprite> SvgRasterizer::toSprite(const SvgDocument& svg, float pixelsPerUnit,
                                                        std::string* error) {
    auto texture = rasterize(svg, error);
    if (!texture) return nullptr;
    // The size is read before the texture is moved into the sprite.
    const engine::Sprite::Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return std::make_shared<engine::Sprite>(std::move(texture), rect, pixelsPerUnit);
}

}  // namespace platform
