/*
 * Holds the map's centre and zoom and converts between geographic and world positions around them.
 * Setters only store; updateMap passes the new values on to the tiles and listeners.
 */
#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "platform/map/WebMercator.h"

namespace platform {

void MapView::setZoom(float zoom) {
    if (std::isnan(zoom)) return;
    zoom_ = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
}

void MapView::updateMap() {
    tiles_.updateTileExtent(center_, zoom_);
    onUpdated.invoke();
}

double MapView::worldRelativeScale() const {
    // At zoom 16 a tile is about 611.5 m wide, so the scale is 100 / 611.5, roughly 0.1635 units
    // per metre.
    return TILE_WORLD_SIZE / WebMercator::tileSizeMeters(0) * std::exp2(static_cast<double>(zoom_));
}

glm::vec3 MapView::geoToWorldPosition(GeoCoordinate latLon, bool queryHeight) const {
    (void)queryHeight;  // flat terrain: every height is 0
    // The difference is taken in doubles; narrowing the large metre values to float first would
    // lose precision.
    const glm::dvec2 d = (WebMercator::toMeters(latLon) - WebMercator::toMeters(center_)) * worldRelativeScale();
    const glm::vec3 local(static_cast<float>(d.x), 0.0f, static_cast<float>(d.y));
    return transform().transformPoint(local);
}

GeoCoordinate MapView::worldToGeoPosition(glm::vec3 world) const {
    const glm::vec3 local = transform().inverseTransformPoint(world);
    const glm::dvec2 m = WebMercator::toMeters(center_) + glm::dvec2(local.x, local.z) / worldRelativeScale();
    return WebMercator::toGeo(m);
}

void MapView::start() {
    started_ = true;
    startFrame_ = engine().time().frameCount;
}

void MapView::update() {
    if (!started_ || initialized_ || engine().time().frameCount <= startFrame_) return;
    initialized_ = true;
    // The extent is ready before listeners hear of the initialisation.
    tiles_.updateTileExtent(center_, zoom_);
    onInitialized.invoke();
}

}  // namespace platform
