#pragma once

#include <optional>
#include <string_view>

namespace platform {

// What the device can do for the plane-detecting AR framework. Headless this is a setting
// of the device ("device.ar_support"), written as the texts below.
enum class ARDeviceSupport {
    Supported,     // "supported": the check ends in Ready
    Unsupported,   // "unsupported": the check ends in Unsupported
    NeedsInstall,  // "needs_install": the check ends in NeedsInstall; an install makes it supported
    Undetermined,  // "undetermined": the check cannot tell yet and ends in CheckingAvailability
};

constexpr std::string_view toString(ARDeviceSupport support) {
    switch (support) {
        case ARDeviceSupport::Supported: return "supported";
        case ARDeviceSupport::Unsupported: return "unsupported";
        case ARDeviceSupport::NeedsInstall: return "needs_install";
        case ARDeviceSupport::Undetermined: return "undetermined";
    }
    return "supported";
}

constexpr std::optional<ARDeviceSupport> parseARDeviceSupport(std::string_view text) {
    for (ARDeviceSupport s : {ARDeviceSupport::Supported, ARDeviceSupport::Unsupported, ARDeviceSupport::NeedsInstall,
                              ARDeviceSupport::Undetermined}) {
        if (toString(s) == text) return s;
    }
    return std::nullopt;
}

}  // namespace platform
