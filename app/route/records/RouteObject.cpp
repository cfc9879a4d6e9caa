/*
 * Rebuilds a route from replies stored in the preferences and uses the result to judge whether it
 * is complete offline, to list its files and to delete them. startRebuild empties the POI and
 * navigation lists and fetches the stored POI reply; finishRebuild parses that, then the AR
 * records, navigation points and route line, stopping at the first gap. isCached and GetCacheables
 * both go through this pair, so calling them replaces the POI objects. Deletion works in two
 * passes over RouteFiles: collect what the route owns and what others need, then remove the
 * difference.
 */
#include "app/route/records/RouteObject.h"

#include <string_view>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/ARHolder.h"
#include "app/route/records/CenterPoints.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteFiles.h"
#include "app/route/records/RoutepoisRoot.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "platform/l10n/Localization.h"

using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;
using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

platform::GeoCoordinate RouteObject::getCenterPointFromPois() const {
    return CenterPoints::meanOf(routepois, [](const Routepoi& poi) { return poi.GetLatitudeLongitude(); });
}

void RouteObject::setSelectedPoi(const Routepoi* poi) {
    selectedPoiIndex_.reset();
    if (!poi) return;
    // Identity is tried before id, so that among POIs with equal ids the very object passed in
    // wins.
    for (std::size_t i = 0; i < routepois.size(); ++i) {
        if (&routepois[i] == poi) {
            selectedPoiIndex_ = i;
            return;
        }
    }
    // A POI from a copy of the route, or from before a rebuild, has another address; the first POI
    // with its id stands in for it.
    for (std::size_t i = 0; i < routepois.size(); ++i) {
        if (routepois[i].id == poi->id) {
            selectedPoiIndex_ = i;
            return;
        }
    }
}

Routepoi* RouteObject::getSelectedPoi() {
    // The index is checked on use because routepois is public and may have shrunk since the
    // selection.
    if (!selectedPoiIndex_ || *selectedPoiIndex_ >= routepois.size()) return nullptr;
    return &routepois[*selectedPoiIndex_];
}

const Routepoi* RouteObject::getSelectedPoi() const { return const_cast<RouteObject*>(this)->getSelectedPoi(); }

const std::string& RouteObject::getCompassImageForType(CompassImageType t) const {
    static const std::string none;
    auto index = static_cast<std::size_t>(t);
    // The list may be shorter than the enum: with two entries, a type of value 2 yields the static
    // empty string, which outlives the call as a returned reference must.
    return index < custom_compass_images.size() ? custom_compass_images[index] : none;
}

std::filesystem::path RouteObject::getLocationForCompassImageType(CompassImageType t) const {
    return RecordFiles::localFile(getCompassImageForType(t));
}

void RouteObject::Reset() {
    for (Routepoi& poi : routepois) poi.wasFound = false;
}

namespace {

constexpr CompassImageType compassImageTypes[] = {CompassImageType::CompassBackground, CompassImageType::CompassArrow,
                                                  CompassImageType::CompassOverlay, CompassImageType::Background};

// The stored copy of a reply; an entry that is missing or empty counts as none.
std::optional<std::string> storedReply(engine::Preferences& prefs, const std::string& key) {
    std::string text = prefs.getString(key);
    if (text.empty()) return std::nullopt;
    return text;
}

// The request URLs of one route in the current language, as the online provider stored
// them; the base, token and locale are read once per rebuild.
struct StoredKeys {
    std::string base = AbstractRouteProvider::apiUrl();
    std::string token = AbstractRouteProvider::accessToken();
    std::string locale = platform::Localization::currentLanguageCode();

    std::string of(std::string_view format, int id) const {
        // The whole URL is the preferences key, so it must be built exactly as when the reply was
        // stored; otherwise the lookup finds nothing and the route counts as not cached.
        return base + AbstractRouteProvider::formatRequest(format, token, id, locale);
    }
};

}  // namespace

RouteObject::RebuildStart RouteObject::startRebuild() {
    RebuildStart start;
    // The id must be read before the list is cleared, as the selected POI lives in that list.
    if (const Routepoi* selected = getSelectedPoi()) start.selectedPoiId = selected->id;
    selectedPoiIndex_.reset();
    // Pointers and references to POIs taken earlier dangle from here on. Found marks go too, since
    // wasFound is not among the fields read from JSON.
    routepois.clear();
    navigation_points.clear();
    StoredKeys keys;
    start.storedPois = storedReply(engine::Preferences::current(), keys.of(AbstractRouteProvider::API_POIS_FOR_ROUTE, id));
    return start;
}

bool RouteObject::finishRebuild(const RebuildStart& start) {
    // Dereferences storedPois unchecked, so callers must test it first.
    auto root = engine::JsonUtility::FromJson<RoutepoisRoot>(*start.storedPois);
    if (!root) {
        engine::Log::error("Stored POIs of route " + std::to_string(id) + " do not read");
        return false;
    }
    engine::Preferences& prefs = engine::Preferences::current();
    StoredKeys keys;
    routepois.reserve(root->routepois.size());
    for (RoutepoiHolder& holder : root->routepois) {
        // The images have to reach the POI before it is moved out of the holder.
        holder.copyImagesToPoi();
        routepois.push_back(std::move(holder.routepoi));
        Routepoi& poi = routepois.back();
        // The rebuilt POIs are new objects; the selection follows its POI by id.
        if (start.selectedPoiId && poi.id == *start.selectedPoiId) selectedPoiIndex_ = routepois.size() - 1;
        // POIs without AR need no stored AR reply; for the others a missing one ends the rebuild,
        // leaving the POIs read so far in the list.
        if (!poi.has_ar) continue;
        auto ar = storedReply(prefs, keys.of(AbstractRouteProvider::API_AR_FOR_POI, poi.id));
        if (!ar) return false;
        auto holderAr = engine::JsonUtility::FromJson<ARHolder>(*ar);
        if (!holderAr) {
            engine::Log::error("Stored AR of POI " + std::to_string(poi.id) + " does not read");
            return false;
        }
        poi.fromARHolder(*holderAr);
    }

    auto navs = storedReply(prefs, keys.of(AbstractRouteProvider::API_NAVS_FOR_ROUTE, id));
    if (!navs) return false;
    // Reads the reply onto this route itself, through Fields, rather than into a separate record.
    if (!engine::JsonUtility::FromJsonOverwrite(*navs, *this)) {
        engine::Log::error("Stored navigation points of route " + std::to_string(id) + " do not read");
        return false;
    }

    if (!route.route_file.empty()) {
        // The route line is stored under its own URL text, not under a composed request URL. A
        // route without a route file skips this step and can still be complete.
        auto line = storedReply(prefs, route.route_file);
        if (!line) return false;
        route.fromJavaScriptString(*line);
    }
    return true;
}

bool RouteObject::isCached() {
    RebuildStart start = startRebuild();
    // The rebuild must come first: the checks below look at the POIs it produces, and an empty
    // list would pass the last loop.
    if (!start.storedPois || !finishRebuild(start)) return false;
    for (Tutorial& tutorial : tutorials) {
        if (!tutorial.isCached()) return false;
    }
    for (CompassImageType t : compassImageTypes) {
        if (hasCompassImageType(t) && !RecordFiles::isPresent(getCompassImageForType(t))) return false;
    }
    for (Routepoi& poi : routepois) {
        if (!poi.isCached()) return false;
    }
    return true;
}

std::vector<std::shared_ptr<ICacheable>> RouteObject::GetCacheables() {
    std::vector<std::shared_ptr<ICacheable>> cacheables;
    auto add = [&](std::shared_ptr<FileWrapper> wrapper) {
        if (wrapper) cacheables.push_back(std::move(wrapper));
    };
    // The header image comes first and does not wait for the route's details: the route list
    // shows it, and the offline start-up requires it of every route, also of routes whose
    // details were never fetched.
    if (!image.url.empty()) add(RecordFiles::fileWrapper(image.url, image.updated_at));
    RebuildStart start = startRebuild();
    // When the rebuild fails, the list still carries the header image if the route has one.
    if (!start.storedPois || !finishRebuild(start)) return cacheables;
    for (const Tutorial& tutorial : tutorials) {
        if (!tutorial.image.empty()) add(RecordFiles::fileWrapper(tutorial.image, tutorial.updated_at));
    }
    for (CompassImageType t : compassImageTypes) {
        if (hasCompassImageType(t)) add(RecordFiles::fileWrapper(getCompassImageForType(t)));
    }
    return cacheables;
}

void RouteObject::addDownloadedFilesTo(RouteFiles& files, PoiMedia pois) {
    for (const Tutorial& tutorial : tutorials) tutorial.addFilesTo(files);
    // No check for a missing image is needed, as addFile ignores an empty URL.
    for (CompassImageType t : compassImageTypes) files.addFile(getCompassImageForType(t));
    if (pois == PoiMedia::None) return;
    for (Routepoi& poi : routepois) {
        // Complete tests each POI on its own: with three POIs held and one lacking its audio file,
        // the media of the other two are listed.
        if (pois == PoiMedia::All || poi.isCached()) poi.addFilesTo(files);
    }
}

void RouteObject::Delete() { DeleteKeeping(RouteFiles{}); }

void RouteObject::DeleteKeeping(const RouteFiles& kept) {
    // Only POIs with all their files go, judged before anything is deleted: POIs may share
    // a file, and deleting one must not spare another that was complete.
    RouteFiles own;
    addDownloadedFilesTo(own, PoiMedia::Complete);
    own.deleteExcept(kept);
}

void RouteObject::DeleteKeepingShared(QuonApp& app) {
    RouteFiles kept;
    kept.addCacheables(app.GetCacheables());
    for (RetailerHolder& retailer : app.retailers) kept.addCacheables(retailer.GetCacheables());
    for (AppPoi& poi : app.appPois) kept.addCacheables(poi.GetCacheables());
    for (Theme& theme : app.themes) {
        for (RouteObject& other : theme.routes) {
            // Compared by id, not address, because this route may be a copy. Were its twin in the
            // app not skipped, its own files would land in kept and survive the delete.
            if (other.id == id) continue;
            // isCached() rebuilds the other route's POIs from the stored replies, so a route
            // on the device lists all its media; any other lists its start-up files.
            const bool onDevice = other.isCached();
            // The header image is added separately because addDownloadedFilesTo leaves it out.
            kept.addFile(other.image.url);
            other.addDownloadedFilesTo(kept, onDevice ? PoiMedia::All : PoiMedia::None);
        }
    }
    DeleteKeeping(kept);
}
