/*
 * Draws the AR scene from above with cairo and writes it to a picture file. While frames are
 * stepped, a listener gathers the camera's path and last heading; drawing happens once, on
 * request, from that path and the planes and objects as they stand then. Everything to be shown is
 * first fed into a view, which is fitted once and then turns ground positions into pixels.
 * Painting goes from back to front: grid, planes, camera path, objects, legend. The engine and the
 * scene have to outlive the object.
 */
#include "tools/quon/ARTopDownPicture.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/ar/ARPlane.h"
#include "platform/ar/ARPlaneManager.h"
#include "platform/ar/ARSessionOrigin.h"
#include "tools/quon/CairoPicture.h"

namespace quoncli {

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

constexpr double MARGIN = 48.0;  // pixels around what is drawn

// Ground coordinates (x, z) to picture pixels.
struct View {
    // Both start at zero, so the session's origin is always inside the picture. The y component
    // holds the world's z. Until fit() these are the bounds of the content, afterwards the edges
    // of the whole picture.
    glm::dvec2 low{0.0}, high{0.0};
    double scale = 1.0;  // pixels per metre

    void include(glm::vec3 p) {
        low = glm::min(low, glm::dvec2(p.x, p.z));
        high = glm::max(high, glm::dvec2(p.x, p.z));
    }
    // Call once, after the last include and before the first at(), as it replaces the bounds with
    // the picture's edges. The span is at least one metre, which avoids dividing by zero for a
    // single point. The tighter axis sets the scale: content of 4 by 2 metres gets (SIZE - 96) / 4
    // pixels per metre, and the spare room in z is split evenly.
    void fit() {
        const glm::dvec2 span = glm::max(high - low, glm::dvec2(1.0));
        scale = std::min((ARTopDownPicture::SIZE - 2 * MARGIN) / span.x, (ARTopDownPicture::SIZE - 2 * MARGIN) / span.y);
        // Centred in the picture.
        const glm::dvec2 centre = (low + high) / 2.0;
        const double half = (ARTopDownPicture::SIZE / 2.0) / scale;
        low = centre - glm::dvec2(half);
        high = centre + glm::dvec2(half);
    }
    // Cairo's y grows downwards, so z is flipped: a larger z lies higher in the picture, and z
    // equal to high.y lands on row 0.
    glm::dvec2 at(glm::vec3 p) const { return {(p.x - low.x) * scale, (high.y - p.z) * scale}; }
};

// Draws in the current source colour; x and y are the start of the baseline, not the top left
// corner.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

void grid(cairo_t* cr, const View& v) {
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.86);
    // Lines fall on whole metres of the session's coordinates: with a left edge at -2.3 the first
    // one is at -2.
    for (double x = std::ceil(v.low.x); x <= v.high.x; x += 1.0) {
        const double px = (x - v.low.x) * v.scale;
        cairo_move_to(cr, px, 0);
        cairo_line_to(cr, px, ARTopDownPicture::SIZE);
    }
    for (double z = std::ceil(v.low.y); z <= v.high.y; z += 1.0) {
        const double py = (v.high.y - z) * v.scale;
        cairo_move_to(cr, 0, py);
        cairo_line_to(cr, ARTopDownPicture::SIZE, py);
    }
    cairo_stroke(cr);
    // The session's origin.
    const glm::dvec2 o = v.at({0, 0, 0});
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.58);
    cairo_move_to(cr, o.x - 6, o.y);
    cairo_line_to(cr, o.x + 6, o.y);
    cairo_move_to(cr, o.x, o.y - 6);
    cairo_line_to(cr, o.x, o.y + 6);
    cairo_stroke(cr);
}

// The boundary is two-dimensional in the plane's own space; its y becomes the local z before the
// transform takes it to world space.
std::vector<glm::vec3> outline(const platform::ARPlane& plane) {
    std::vector<glm::vec3> points;
    for (const glm::vec2& b : plane.boundary()) points.push_back(plane.transform().transformPoint({b.x, 0.0f, b.y}));
    return points;
}

}  // namespace

ARTopDownPicture::ARTopDownPicture(engine::Engine& engine, const ARSceneSetup& ar) : engine_(engine), ar_(ar) {
    recorder_ = engine.beforeRender.addListener([this] {
        const engine::Transform& camera = ar_.camera->transform();
        const glm::vec3 at = camera.position();
        // A point is kept only when it is more than a millimetre from the last kept one, so a
        // still camera does not grow the track, while slow movement adds up until it counts. The
        // heading is renewed on every frame regardless.
        if (track_.empty() || glm::distance(track_.back(), at) > 0.001f) track_.push_back(at);
        heading_ = camera.forward();
    });
}

// The listener captures this object, so it must be gone before the object is.
ARTopDownPicture::~ARTopDownPicture() { engine_.beforeRender.removeListener(recorder_); }

bool ARTopDownPicture::write(const std::vector<ARPlacedObject>& objects, const std::filesystem::path& file,
                             std::string* error) const {
    std::vector<platform::ARPlane*> planes = ar_.planes->trackables();
    // Sorted by id so that overlapping planes are painted in an order that does not hang on how
    // the manager lists them.
    std::sort(planes.begin(), planes.end(),
              [](auto* a, auto* b) { return a->trackableId() < b->trackableId(); });
    View view;
    for (auto* plane : planes) {
        for (const glm::vec3& p : outline(*plane)) view.include(p);
    }
    for (const glm::vec3& p : track_) view.include(p);
    for (const auto& o : objects) {
        view.include(o.position);
        if (o.anchor) view.include(*o.anchor);
    }
    view.fit();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SIZE, SIZE);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
    cairo_paint(cr);
    grid(cr, view);

    for (auto* plane : planes) {
        const auto points = outline(*plane);
        // The label goes inside the top left of the polygon's box, clear of what stands on it.
        glm::dvec2 corner{SIZE, SIZE};
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::dvec2 p = view.at(points[i]);
            i == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
            corner = glm::min(corner, p);
        }
        cairo_close_path(cr);
        const bool tracked = plane->trackingState() == platform::TrackingState::Tracking;
        cairo_set_source_rgba(cr, 0.25, 0.55, 0.9, tracked ? 0.25 : 0.1);
        // Keeps the path, so that the same outline can be stroked afterwards. Planes not being
        // tracked get a fainter fill but the same border.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.2, 0.45, 0.8);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.15, 0.35, 0.65);
        text(cr, fmt::format("plane {} y={:.2f}", plane->trackableId().subId1, plane->transform().position().y),
             std::max(corner.x, 0.0) + 6, std::max(corner.y, 0.0) + 16, 11);
    }

    // Without a rendered frame there is no first or last position to draw.
    if (track_.size() > 0) {
        cairo_set_source_rgb(cr, 0.9, 0.5, 0.1);
        cairo_set_line_width(cr, 2.5);
        for (std::size_t i = 0; i < track_.size(); ++i) {
            const glm::dvec2 p = view.at(track_[i]);
            i == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
        }
        cairo_stroke(cr);
        const glm::dvec2 start = view.at(track_.front());
        cairo_arc(cr, start.x, start.y, 4, 0, 2 * M_PI);
        cairo_fill(cr);
        // The camera's last heading on the ground, as an arrow from its last position.
        const glm::dvec2 end = view.at(track_.back());
        // The z part is negated to match the picture's downward y. A camera looking straight up or
        // down has almost no ground heading to normalise, so it gets a ring instead of an arrow.
        glm::dvec2 dir(heading_.x, -heading_.z);
        if (glm::length(dir) > 1e-3) {
            dir = glm::normalize(dir);
            // For a heading along positive z, dir is (0, -1) and side is (1, 0): the tip lies 18
            // pixels above the position and the base runs 7 pixels to either side.
            const glm::dvec2 tip = end + dir * 18.0, side(-dir.y, dir.x);
            cairo_move_to(cr, tip.x, tip.y);
            cairo_line_to(cr, end.x + side.x * 7, end.y + side.y * 7);
            cairo_line_to(cr, end.x - side.x * 7, end.y - side.y * 7);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else {
            cairo_arc(cr, end.x, end.y, 6, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }

    for (const auto& o : objects) {
        const glm::dvec2 p = view.at(o.position);
        cairo_set_source_rgb(cr, 0.75, 0.15, 0.15);
        cairo_arc(cr, p.x, p.y, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        if (o.anchor) {
            // Seen from above an anchor mostly lies under its object: its square frames the dot.
            const glm::dvec2 a = view.at(*o.anchor);
            cairo_set_source_rgb(cr, 0.2, 0.6, 0.3);
            cairo_set_line_width(cr, 2.0);
            cairo_move_to(cr, p.x, p.y);
            cairo_line_to(cr, a.x, a.y);
            cairo_stroke(cr);
            cairo_rectangle(cr, a.x - 10, a.y - 10, 20, 20);
            cairo_stroke(cr);
        }
        const std::string label = fmt::format("{} y={:.2f}", o.name, o.position.y);
        cairo_set_source_rgb(cr, 0.75, 0.15, 0.15);
        // The same face, weight and size as the label is drawn with below, or the measured width
        // would not fit it.
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 12);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label.c_str(), &e);
        // Labels keep inside the picture: left of the dot near the right edge.
        const double x = p.x + 14 + e.x_advance > SIZE ? p.x - 14 - e.x_advance : p.x + 14;
        text(cr, label, x, p.y - 10, 12, true);
    }

    // The legend: the mock plane's height and the scale.
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    // Null when the scene has no mock plane, which the legend then says.
    const auto* mock = ar_.infiniteMock->instance.get();
    text(cr, mock ? fmt::format("mock plane y={:.2f}", mock->transform().position().y) : std::string("no mock plane"),
         12, 20, 12);
    // The bar is exactly one metre long at this scale. As the fitted span is at least a metre, it
    // is never longer than SIZE - 96 pixels and stays inside.
    const double metre = view.scale;
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, 12, SIZE - 14);
    cairo_line_to(cr, 12 + metre, SIZE - 14);
    cairo_stroke(cr);
    text(cr, "1 m", 16 + metre, SIZE - 10, 11);

    // Hands over both the context and the surface; neither is used here afterwards.
    return CairoPicture::finish(cr, surface, file, error);
}

}  // namespace quoncli
