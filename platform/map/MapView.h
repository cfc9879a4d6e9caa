#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "platform/map/GeoCoordinate.h"
#include "platform/map/MapTileProvider.h"

namespace platform {

// The slippy map shown in the scene. Geographic positions become world positions by Web
// Mercator around the centre: x east, z north, in world units where one tile of the
// current zoom is TILE_WORLD_SIZE wide (so a zoom step doubles every distance), relative
// to the map object's transform. The terrain is flat: heights are 0, asked for or not.
//
// "initialised" is raised once, in the frame after the map starts; "updated" is raised at
// once by every updateMap (pans and zooms call it after changing the centre or zoom).
class MapView : public engine::ComponentOf<MapView> {
public:
    static constexpr float MIN_ZOOM = 0.0f;
    static constexpr float MAX_ZOOM = 22.0f;
    static constexpr float TILE_WORLD_SIZE = 100.0f;
    // The built-in streets style, version 10: the style of a map given no other.
    static constexpr const char* STREETS_STYLE = "styles/streets-v10";

    GeoCoordinate centerLatitudeLongitude() const { return center_; }
    void setCenterLatitudeLongitude(GeoCoordinate center) { center_ = center; }
    float zoom() const { return zoom_; }
    // Kept within MIN_ZOOM..MAX_ZOOM; a value that is not a number leaves the zoom as it is.
    void setZoom(float zoom);
    // Redraws: recomputes the tile extent and raises "updated".
    void updateMap();

    glm::vec3 geoToWorldPosition(GeoCoordinate latLon, bool queryHeight = true) const;
    GeoCoordinate worldToGeoPosition(glm::vec3 world) const;
    // World units per Mercator metre at the current zoom.
    double worldRelativeScale() const;

    const std::string& imageryStyleId() const { return styleId_; }
    void setImageryStyleId(std::string id) { styleId_ = std::move(id); }

    MapTileProvider& tileProvider() { return tiles_; }
    const MapTileProvider& tileProvider() const { return tiles_; }

    bool isInitialized() const { return initialized_; }
    engine::Event<> onInitialized;
    engine::Event<> onUpdated;

protected:
    void start() override;
    void update() override;

private:
    GeoCoordinate center_;
    float zoom_ = 16.0f;
    std::string styleId_ = STREETS_STYLE;
    MapTileProvider tiles_;
    bool started_ = false;
    bool initialized_ = false;
    std::uint64_t startFrame_ = 0;
};

}  // namespace platform
