/*
 * Flattens the app and route records into two lists, one of media files and one of 3D model
 * packages, each entry with the path of the record it came from. addApp and addRoute walk the
 * records and pass every URL to add or addPackage. Both of these consult one set of listed URLs,
 * so the order of the walk decides which record a shared file is reported under. Nothing is
 * fetched here.
 */
#include "app/check/MediaInventory.h"

#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"

namespace {

// A 360 panorama is a picture; a "video" asset's content is a film.
MediaInventory::Type contentType(const VisualAsset& asset) {
    // Any type other than "video", a 3D model's included, has its content listed as an image.
    return asset.visual_asset_type == "video" ? MediaInventory::Type::Video : MediaInventory::Type::Image;
}

}  // namespace

// The set insertion is the duplicate test: the first caller's type and path stay, and later ones
// are dropped. A picture used by POI 3 and then by POI 9 is listed under POI 3 alone.
void MediaInventory::add(const std::string& url, Type type, const RecordPath& path) {
    if (url.empty() || !listed_.insert(url).second) return;
    items_.push_back({url, type, path});
}

// Shares the set with add, so a URL already listed as a media file is not listed again as a
// package. An empty URL bypasses the set, which gives every model without a package an entry of
// its own.
void MediaInventory::addPackage(const std::string& url, const std::string& hash, const RecordPath& path) {
    // A model without a package URL is listed too: the app could never show it.
    if (!url.empty() && !listed_.insert(url).second) return;
    packages_.push_back({url, hash, path});
}

void MediaInventory::addApp(const QuonApp& app, const RecordPath& path) {
    add(app.poi_marker, Type::Image, path / "POI marker");
    for (std::size_t i = 0; i < app.tutorials.size(); ++i) {
        // Tutorials are counted from 1 in the path: tutorials[0] reads "tutorial 1". The compass
        // images of a route keep their index from 0.
        add(app.tutorials[i].image, Type::Image, path.child("tutorial", static_cast<long long>(i + 1)));
    }
    for (const AppPoi& poi : app.appPois) {
        const RecordPath at = path.child("app POI", poi.id);
        add(poi.image.url, Type::Image, at / "image");
        add(poi.audio_url, Type::Audio, at / "audio");
        add(poi.treasure_video_url, Type::Video, at / "video");
    }
    for (const RetailerHolder& retailer : app.retailers) {
        const RecordPath at = path.child("retailer", retailer.id);
        add(retailer.image.url, Type::Image, at / "image");
        add(retailer.discount.image.url, Type::Image, at.child("discount", retailer.discount.id) / "image");
    }
    for (const EventHolder& event : app.events) {
        add(event.image.url, Type::Image, path.child("event", event.eventDetails.id) / "image");
    }
}

void MediaInventory::addRoute(const RouteObject& route, const RecordPath& path) {
    add(route.image.url, Type::Image, path / "image");
    for (std::size_t i = 0; i < route.tutorials.size(); ++i) {
        add(route.tutorials[i].image, Type::Image, path.child("tutorial", static_cast<long long>(i + 1)));
    }
    for (std::size_t i = 0; i < route.custom_compass_images.size(); ++i) {
        add(route.custom_compass_images[i], Type::Image, path.child("compass image", static_cast<long long>(i)));
    }
    add(route.route.route_file, Type::RouteLine, path / "route line");
    for (const Routepoi& poi : route.routepois) {
        const RecordPath at = path.child("POI", poi.id);
        add(poi.image.url, Type::Image, at / "image");
        add(poi.treasure_image.url, Type::Image, at / "treasure image");
        add(poi.treasure_inactive_image.url, Type::Image, at / "hidden treasure image");
        add(poi.audio_url, Type::Audio, at / "audio");
        add(poi.treasure_video_url, Type::Video, at / "video");
        add(poi.trackable.img_url, Type::Image, at.child("image target", poi.trackable.id));
        const VisualAsset& asset = poi.visualAsset;
        // An asset with id 0 and no type stands for a POI without one. The continue skips the rest
        // of the loop body, so files of the POI itself must be added above this line.
        if (asset.id == 0 && asset.visual_asset_type.empty()) continue;
        const RecordPath assetPath =
            at.child(asset.visual_asset_type == VisualAsset::TYPE_3D_MODEL ? "3D model" : "visual asset", asset.id);
        add(asset.content_url, contentType(asset), assetPath / "content");
        add(asset.audio_url, Type::Audio, assetPath / "audio");
        for (const QuonTexture& texture : asset.textures) add(texture.url, Type::Image, assetPath.child("texture", texture.id));
        if (asset.visual_asset_type == VisualAsset::TYPE_3D_MODEL) addPackage(asset.packageUrl(), asset.packageHash(), assetPath);
    }
}
