#pragma once

#include <string>
#include <string_view>

// Links to the public web map service: a place search and directions to a place, opened
// through the system's URL opener. The service's base address is a setting (maps.base_url)
// shared by the compass and the route panels. Coordinates are written in the invariant
// number form whatever the device's culture: "53,211" would be another place.
class WebMapUrls {
public:
    static constexpr std::string_view BASE_URL_SETTING = "maps.base_url";
    static constexpr std::string_view DEFAULT_BASE_URL = "https://www.google.com";
    static constexpr std::string_view SEARCH_FORMAT = "/maps/search/?api=1&query={0},{1}";
    static constexpr std::string_view DIRECTIONS_FORMAT = "/maps/dir/?api=1&destination={0},{1}";
    // Directions to {0} = an address, written as a query value.
    static constexpr std::string_view DIRECTIONS_TO_ADDRESS = "/maps/dir/?api=1&destination={0}";

    // The setting, without a trailing "/".
    static std::string baseUrl();
    static std::string search(double latitude, double longitude);
    // A format's {0} and {1} filled with the coordinates in the invariant form; throws
    // fmt::format_error for a format that does not format.
    static std::string formatCoordinates(std::string_view format, double latitude, double longitude);
    static std::string directions(double latitude, double longitude);
};
