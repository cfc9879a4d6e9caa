/*
 * Lists a retailer's image files, splits its category text and measures how far away it is.
 * CompareTo builds on MetersFromLocation, using the default location provider.
 */
#include "app/route/records/RetailerHolder.h"

#include "app/shared/GeoUtils.h"
#include "app/route/records/RecordFiles.h"
#include "engine/core/Strings.h"
#include "platform/map/LocationProviders.h"

using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;

std::vector<std::shared_ptr<ICacheable>> RetailerHolder::GetCacheables() {
    std::vector<std::shared_ptr<ICacheable>> cacheables;
    // Goes through pointers so that the two images are not copied.
    for (const QuonImage* img : {&image, &discount.image}) {
        if (img->url.empty()) continue;
        if (auto wrapper = RecordFiles::fileWrapper(img->url, img->updated_at)) cacheables.push_back(std::move(wrapper));
    }
    return cacheables;
}

std::vector<std::string> RetailerHolder::categories() const {
    std::vector<std::string> pieces;
    std::string_view rest = retailer.subtype;
    while (true) {
        const std::size_t comma = rest.find(',');
        // With no comma left, find gives npos and substr takes the whole rest. "food, ,wine"
        // yields "food" and "wine"; the blank piece is trimmed to nothing and skipped.
        const std::string_view piece = engine::Strings::trim(rest.substr(0, comma));
        if (!piece.empty()) pieces.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return pieces;
}

float RetailerHolder::MetersFromLocation(const platform::Location& location) const {
    const auto& at = location.latitudeLongitude;
    return GeoUtils::distanceInMeters(at.x, at.y, retailer.latitude, retailer.longitude);
}

int RetailerHolder::CompareTo(const RetailerHolder& other) const {
    // Both distances are taken from this one location, so they can be compared.
    const platform::Location& here = platform::LocationProviders::defaultProvider().currentLocation();
    float mine = MetersFromLocation(here);
    float theirs = other.MetersFromLocation(here);
    if (mine == theirs) return 0;
    // At 500 m against 200 m for the other, the result is -1 and this retailer sorts first.
    return mine > theirs ? -1 : 1;
}
