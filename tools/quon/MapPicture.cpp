/*
 * Paints the current state of the map scene with cairo and encodes the result as a PNG. encode()
 * looks up the scene's transition camera, sizes the picture from it and paints background, tiles,
 * route line, markers and clusters in that order, so what comes later covers what came before. The
 * helpers share one Painter, which projects world positions through that camera. They also share
 * its cairo context, so a path, colour or line width left by one helper is still set in the next.
 */
#include "tools/quon/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <cairo.h>
#include <fmt/format.h>

#include "app/map/MapController.h"
#include "app/map/MarkerClusterHost.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Material.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/MapView.h"
#include "platform/map/WebMercator.h"
#include "tools/quon/CairoPicture.h"

namespace quoncli {

namespace {

// Bundles the context, the camera and the picture height for the helpers. It owns none of them, so
// it must not outlive the camera or the context.
struct Painter {
    cairo_t* cr;
    const engine::Camera& camera;
    double height;  // picture pixels

    // Screen points have their origin bottom left; the picture's is top left.
    bool toPicture(glm::vec3 world, double& x, double& y) const {
        // x and y are filled in even when the result is false, which means that the point is not
        // in front of the camera. With a height of 800 and a scale of 2, a screen y of 100 becomes
        // 800 - 200 = 600.
        const glm::vec3 s = camera.worldToScreenPoint(world);
        x = s.x * MapPicture::SCALE;
        y = height - s.y * MapPicture::SCALE;
        return s.z > 0.0f;
    }
    void colour(const engine::Color& c) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
    void text(const std::string& s, double x, double y, double size, const engine::Color& c) const {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        colour(c);
        // Centres the inked box, not the text origin, hence the bearings. For x = 100, a width of
        // 20 and an x_bearing of 2 the origin is 88, so the ink runs from 90 to 110.
        cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, s.c_str());
    }
};

void drawTiles(const Painter& p, const platform::MapView& view) {
    cairo_set_line_width(p.cr, 1.0);
    for (const platform::MapTile& tile : view.tileProvider().currentExtent()) {
        const glm::dvec2 nw = platform::WebMercator::tileOrigin(tile.x, tile.y, tile.zoom);
        const double size = platform::WebMercator::tileSizeMeters(tile.zoom);
        // Mercator y grows northward, so the southern corners subtract the size. The order goes
        // round the square; any other would make the outline cross itself.
        const glm::dvec2 corners[4] = {nw, {nw.x + size, nw.y}, {nw.x + size, nw.y - size}, {nw.x, nw.y - size}};
        double cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) {
            double x = 0, y = 0;
            p.toPicture(view.geoToWorldPosition(platform::WebMercator::toGeo(corners[i])), x, y);
            if (i == 0) {
                cairo_move_to(p.cr, x, y);
            } else {
                cairo_line_to(p.cr, x, y);
            }
            // Each corner adds a quarter, so the label sits at the mean of the four projected
            // corners: x values 0, 100, 100 and 0 give 50.
            cx += x / 4;
            cy += y / 4;
        }
        cairo_close_path(p.cr);
        cairo_set_source_rgb(p.cr, 0.93, 0.92, 0.89);
        // Keeps the path, which the stroke below needs for the outline and then clears.
        cairo_fill_preserve(p.cr);
        cairo_set_source_rgb(p.cr, 0.78, 0.77, 0.74);
        cairo_stroke(p.cr);
        p.text(fmt::format("{}/{}/{}", tile.zoom, tile.x, tile.y), cx, cy, 11, {0.6f, 0.6f, 0.58f, 1.0f});
    }
}

// Fewer than two points make no segment, so nothing is drawn. The first point is a move, which
// keeps the line from joining on to a point left by a tile label.
void drawLine(const Painter& p, const engine::LineRenderer& line, const engine::Color& colour) {
    if (!line.isActiveAndEnabled() || line.positionCount() < 2) return;
    cairo_set_line_width(p.cr, 4.0);
    cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < line.positionCount(); ++i) {
        double x = 0, y = 0;
        p.toPicture(line.getPosition(i), x, y);
        if (i == 0) {
            cairo_move_to(p.cr, x, y);
        } else {
            cairo_line_to(p.cr, x, y);
        }
    }
    p.colour(colour);
    cairo_stroke(p.cr);
}

// The radius in picture pixels of a marker face of the template's size at the object's scale.
double radiusOf(const Painter& p, const engine::Transform& t) {
    // Projects the centre and a point half a marker to its right in the world, and takes their
    // horizontal distance. Centres at 100 and edges at 112 give 12; a distance of 0.5 is raised to
    // 2, so a far marker stays visible.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const float half = ZoomableMapScene::MARKER_SIZE * 0.5f * t.lossyScale().x;
    p.toPicture(t.position(), x0, y0);
    p.toPicture(t.position() + glm::vec3(half, 0, 0), x1, y1);
    return std::max(2.0, std::abs(x1 - x0));
}

// A texture drawn into the circle of radius r around (x, y), as a custom marker image shows.
void paintTexture(const Painter& p, const engine::Texture& texture, double x, double y, double r) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, texture.width(), texture.height());
    // cairo wants a flush before its pixels are written directly, and mark_dirty afterwards so
    // that it notices the change.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    // The stride is in bytes and may exceed four times the width, so each row starts from it.
    const int stride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < texture.height(); ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int col = 0; col < texture.width(); ++col) {
            const auto px = texture.pixel(col, row);
            // ARGB32 holds colours already multiplied by alpha. Adding 127 rounds the division: a
            // channel of 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto pre = [a = px.a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
            out[col] = (static_cast<std::uint32_t>(px.a) << 24) | (pre(px.r) << 16) | (pre(px.g) << 8) | pre(px.b);
        }
    }
    cairo_surface_mark_dirty(image);
    // The save and restore pair confines the clip, the shift and the scaling to this image;
    // without it, everything drawn later would be clipped to this circle.
    cairo_save(p.cr);
    cairo_new_path(p.cr);
    cairo_arc(p.cr, x, y, r, 0, 2 * std::numbers::pi);
    cairo_clip(p.cr);
    const double side = 2 * r;
    cairo_translate(p.cr, x - r, y - r);
    // Each axis is scaled on its own to fill the square around the circle, so a texture that is
    // not square is stretched. A 64 pixel side with r = 16 is scaled by 32 / 64 = 0.5.
    cairo_scale(p.cr, side / texture.width(), side / texture.height());
    cairo_set_source_surface(p.cr, image, 0, 0);
    cairo_paint(p.cr);
    cairo_restore(p.cr);
    cairo_surface_destroy(image);
}

// Builds the marker in layers: a coloured disc with a white rim, the custom image, the icon, then
// the label on top.
void drawMarker(const Painter& p, engine::GameObject& marker) {
    auto* canvas = marker.getComponentInChildren<engine::Canvas>();
    if (!canvas || !canvas->enabled()) return;  // clustered: its cluster stands for it
    double x = 0, y = 0;
    if (!p.toPicture(marker.transform().position(), x, y)) return;
    const double r = radiusOf(p, marker.transform());
    // Grey stays when the marker has no active ColorOverlay with an image.
    engine::Color fill{0.5f, 0.5f, 0.5f, 1.0f};
    if (engine::GameObject* overlay = marker.findDescendant("ColorOverlay"); overlay && overlay->activeInHierarchy()) {
        if (auto* image = overlay->getComponent<engine::Image>()) fill = image->color();
    }
    cairo_new_path(p.cr);  // the last label left a current point the arc would join
    cairo_arc(p.cr, x, y, r, 0, 2 * std::numbers::pi);
    p.colour(fill);
    cairo_fill_preserve(p.cr);
    cairo_set_line_width(p.cr, 2.0);
    cairo_set_source_rgb(p.cr, 1, 1, 1);
    cairo_stroke(p.cr);
    auto* custom = marker.getComponentInChildren<engine::RawImage>();
    // The rim is 2 wide and centred on r, so it covers r - 1 to r + 1. Drawing the image at r - 1
    // leaves it visible, and radiusOf() returning at least 2 keeps that radius positive.
    if (custom && custom->texture() && !custom->texture()->empty()) paintTexture(p, *custom->texture(), x, y, r - 1);
    engine::GameObject* icon = marker.findDescendant("SpriteOverlay");
    auto* iconImage = icon && icon->activeInHierarchy() ? icon->getComponent<engine::Image>() : nullptr;
    if (iconImage && iconImage->sprite() && iconImage->sprite()->texture()) {
        // The icon is reduced to a square of side r in the colour of its texture's pixel (0, 0);
        // that pixel's alpha is not used.
        const auto px = iconImage->sprite()->texture()->pixel(0, 0);
        cairo_rectangle(p.cr, x - r / 2, y - r / 2, r, r);
        cairo_set_source_rgb(p.cr, px.r / 255.0, px.g / 255.0, px.b / 255.0);
        cairo_fill(p.cr);
    }
    auto* label = marker.getComponentInChildren<engine::TextLabel>();
    if (label && !label->text().empty()) p.text(label->text(), x, y, r * 0.9, label->color());
}

// Clusters are squares, a fifth larger than a marker at the same scale and in a darker shade of
// the given colour (a channel of 0.5 becomes 0.3), with the number of their markers in the middle.
void drawCluster(const Painter& p, const MarkerClusterHost& cluster, const engine::Color& colour) {
    double x = 0, y = 0;
    if (!p.toPicture(cluster.transform().position(), x, y)) return;
    const double r = radiusOf(p, cluster.transform()) * 1.2;
    cairo_new_path(p.cr);
    cairo_rectangle(p.cr, x - r, y - r, 2 * r, 2 * r);
    p.colour({colour.r * 0.6f, colour.g * 0.6f, colour.b * 0.6f, 1.0f});
    cairo_fill_preserve(p.cr);
    cairo_set_line_width(p.cr, 2.0);
    cairo_set_source_rgb(p.cr, 1, 1, 1);
    cairo_stroke(p.cr);
    p.text(std::to_string(cluster.GetMarkers().size()), x, y, r, {1, 1, 1, 1});
}

}  // namespace

bool MapPicture::write(MapController& map, const std::filesystem::path& file, std::string* error) {
    const auto png = encode(map, error);
    // When encoding fails the file is not touched.
    return png && CairoPicture::writeFile(*png, file, error);
}

std::optional<std::string> MapPicture::encode(MapController& map, std::string* error) {
    engine::Engine& engine = map.engine();
    engine::GameObject* cameraObject = engine.findWithTag(std::string(MapController::TRANSITION_CAMERA_TAG));
    auto* camera = cameraObject ? cameraObject->getComponent<engine::Camera>() : nullptr;
    if (!camera || !map.m_AbstractMap) {
        if (error) *error = "the map scene has no TransitionCamera or no map";
        return std::nullopt;
    }
    // The cast drops any fraction of a pixel. The painter gets this whole height, so its flip
    // matches the real surface.
    const int width = static_cast<int>(camera->pixelWidth() * SCALE);
    const int height = static_cast<int>(camera->pixelHeight() * SCALE);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.85, 0.84, 0.81);
    cairo_paint(cr);
    const Painter p{cr, *camera, static_cast<double>(height)};

    drawTiles(p, *map.m_AbstractMap);
    // Grey serves until a container supplies the app's colour. The route line prefers its own
    // material's colour; clusters use the app's.
    engine::Color appColour{0.3f, 0.3f, 0.3f, 1.0f};
    if (map.m_QuonContainer) appColour = map.m_QuonContainer->defaultColor;
    if (map.m_LineRenderer) {
        engine::Color lineColour = appColour;
        if (map.m_LineRenderer->sharedMaterial()) lineColour = map.m_LineRenderer->sharedMaterial()->color();
        drawLine(p, *map.m_LineRenderer, lineColour);
    }
    for (const auto& [pinnable, marker] : map.markers()) {
        // Objects that carry a cluster host are left to the loop below, which would otherwise
        // paint over a marker drawn for the same object.
        if (!marker->activeInHierarchy() || marker->getComponent<MarkerClusterHost>()) continue;
        drawMarker(p, *marker);
    }
    for (MarkerClusterHost* cluster : engine.findObjectsOfType<MarkerClusterHost>()) {
        // A cluster without markers stands for nothing and would show as a 0.
        if (!cluster->GetMarkers().empty()) drawCluster(p, *cluster, appColour);
    }

    return CairoPicture::encode(cr, surface, error);
}

}  // namespace quoncli
