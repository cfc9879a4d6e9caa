/*
 * Builds map links by joining the base address to a format filled with coordinates; a search and
 * directions differ only in the format they hand to link().
 */
#include "app/shared/WebMapUrls.h"

#include <fmt/format.h>

#include "engine/culture/Culture.h"
#include "engine/settings/Settings.h"

namespace {

std::string link(std::string_view format, double latitude, double longitude) {
    return WebMapUrls::baseUrl() + WebMapUrls::formatCoordinates(format, latitude, longitude);
}

}  // namespace

std::string WebMapUrls::formatCoordinates(std::string_view format, double latitude, double longitude) {
    // The numbers become text before fmt sees them: 53.211 and 6.56 end up as "53.211,6.56", where
    // the only comma is the separator.
    const engine::Culture& invariant = engine::Culture::invariant();
    return fmt::format(fmt::runtime(format), invariant.formatNumber(latitude), invariant.formatNumber(longitude));
}

std::string WebMapUrls::baseUrl() {
    // The formats begin with "/", so a base that kept its trailing slash would give "//maps".
    std::string base = engine::Settings::shared().getOr(BASE_URL_SETTING, DEFAULT_BASE_URL);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string WebMapUrls::search(double latitude, double longitude) { return link(SEARCH_FORMAT, latitude, longitude); }

std::string WebMapUrls::directions(double latitude, double longitude) {
    return link(DIRECTIONS_FORMAT, latitude, longitude);
}
