/*
 * Implements a route's POI selection, centre point, compass image lookup and found-state reset.
 * The selection is kept as an index and not a pointer, so it still fits after the route is copied.
 */
#include "app/route/RouteObject.h"

#include "app/route/CenterPoints.h"
#include "app/route/RecordFiles.h"

platform::GeoCoordinate RouteObject::getCenterPointFromPois() const {
    return CenterPoints::meanOf(routepois, [](const Routepoi& poi) { return poi.GetLatitudeLongitude(); });
}

void RouteObject::setSelectedPoi(const Routepoi* poi) {
    selectedPoiIndex_.reset();
    if (!poi) return;
    // Identity goes before id: a POI of this very route is matched exactly even if two share an
    // id. The second pass serves copies from elsewhere; with no match nothing stays selected.
    for (std::size_t i = 0; i < routepois.size(); ++i) {
        if (&routepois[i] == poi) {
            selectedPoiIndex_ = i;
            return;
        }
    }
    for (std::size_t i = 0; i < routepois.size(); ++i) {
        if (routepois[i].id == poi->id) {
            selectedPoiIndex_ = i;
            return;
        }
    }
}

Routepoi* RouteObject::getSelectedPoi() {
    // The list may have become shorter since the selection was made.
    if (!selectedPoiIndex_ || *selectedPoiIndex_ >= routepois.size()) return nullptr;
    return &routepois[*selectedPoiIndex_];
}

const Routepoi* RouteObject::getSelectedPoi() const { return const_cast<RouteObject*>(this)->getSelectedPoi(); }

const std::string& RouteObject::getCompassImageForType(CompassImageType t) const {
    // Static, so the returned reference stays valid when the list has no entry for the type.
    static const std::string none;
    auto index = static_cast<std::size_t>(t);
    return index < custom_compass_images.size() ? custom_compass_images[index] : none;
}

std::filesystem::path RouteObject::getLocationForCompassImageType(CompassImageType t) const {
    return RecordFiles::localFile(getCompassImageForType(t));
}

void RouteObject::Reset() {
    for (Routepoi& poi : routepois) poi.wasFound = false;
}
