#pragma once

#include <string>
#include <string_view>

// Links into the web map service that opens in the system (directions to a place, a
// search). Its base address is a deployment setting; the paths are the service's.
class WebMapLinks {
public:
    static constexpr std::string_view BASE_URL_SETTING = "maps.base_url";
    static constexpr std::string_view DEFAULT_BASE_URL = "https://www.google.com";
    // Directions to {0} = latitude, {1} = longitude.
    static constexpr std::string_view DIRECTIONS_TO_COORDINATES = "/maps/dir/?api=1&destination={0},{1}";
    // Directions to {0} = an address (a query value).
    static constexpr std::string_view DIRECTIONS_TO_ADDRESS = "/maps/dir/?api=1&destination={0}";

    // The setting, without a trailing "/".
    static std::string baseUrl();
};
