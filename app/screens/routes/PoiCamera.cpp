/*
 * Picks the scene for a POI's camera and recognises the test account. The asset type is checked
 * first, so a 360 texture gets the panorama wherever its trackable lies; a trackable exactly one
 * metre away already gets the AR scene.
 */
#include "app/screens/routes/PoiCamera.h"

#include "app/map/CompassArrow.h"
#include "app/route/records/Routepoi.h"
#include "app/shared/GeoUtils.h"
#include "app/state/QuonContainer.h"
#include "engine/settings/Settings.h"

std::string PoiCamera::sceneFor(const Routepoi& poi) {
    if (poi.visualAsset.visual_asset_type == TEXTURE_ASSET_TYPE) return SCENE_PANORAMA;
    if (GeoUtils::distanceInMeters(poi.latitude, poi.longitude, poi.trackable.latitude, poi.trackable.longitude) < 1.0f) {
        return SCENE_PANORAMA;
    }
    return SCENE_AR;
}

bool PoiCamera::isTestAccount(const QuonContainer* container) {
    // The compass's debug read-outs and the panels know the same test account.
    const std::string address = engine::Settings::shared().getOr(CompassArrow::TEST_ACCOUNT_SETTING, "");
    return !address.empty() && container && container->u && container->u->email == address;
}
