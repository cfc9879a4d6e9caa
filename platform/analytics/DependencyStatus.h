#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The outcome of the analytics SDK's dependency check. Headless it is a setting of the
// device ("analytics.dependencies"), written as the texts below.
enum class DependencyStatus {
    Available,                  // "available"
    UnavailableDisabled,        // "disabled"
    UnavailableInvalid,         // "invalid"
    UnavailableMissing,         // "missing"
    UnavailableUpdateRequired,  // "update_required"
    UnavailableOther,           // "other"
};

constexpr std::string_view toString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "available";
        case DependencyStatus::UnavailableDisabled: return "disabled";
        case DependencyStatus::UnavailableInvalid: return "invalid";
        case DependencyStatus::UnavailableMissing: return "missing";
        case DependencyStatus::UnavailableUpdateRequired: return "update_required";
        case DependencyStatus::UnavailableOther: return "other";
    }
    return "other";
}

constexpr std::optional<DependencyStatus> parseDependencyStatus(std::string_view text) {
    for (DependencyStatus s : {DependencyStatus::Available, DependencyStatus::UnavailableDisabled,
                               DependencyStatus::UnavailableInvalid, DependencyStatus::UnavailableMissing,
                               DependencyStatus::UnavailableUpdateRequired, DependencyStatus::UnavailableOther}) {
        if (toString(s) == text) return s;
    }
    return std::nullopt;
}

}  // namespace platform
