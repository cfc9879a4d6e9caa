#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// How well the framework tracks a trackable; values are the framework's.
enum class TrackingState { None = 0, Limited = 1, Tracking = 2 };

// Why the session does not track; values are the framework's.
enum class NotTrackingReason {
    None = 0,
    Initializing = 1,
    Relocalizing = 2,
    InsufficientLight = 3,
    InsufficientFeatures = 4,
    ExcessiveMotion = 5,
    Unsupported = 6,
};

// What a raycast may hit and what a hit is, as flags. The plane kinds are the ones the
// gesture code combines (1 | 2 and 1 | 2 | 4 | 8).
enum class TrackableType : std::uint32_t {
    None = 0,
    PlaneWithinPolygon = 1,
    PlaneWithinBounds = 2,
    PlaneWithinInfinity = 4,
    PlaneEstimated = 8,
    Planes = 15,
    FeaturePoint = 16,
    Image = 32,
};
constexpr TrackableType operator|(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasAny(TrackableType set, TrackableType flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

// Which way a plane lies; a horizontal-up plane is a floor or a table top.
enum class PlaneAlignment { None = 0, HorizontalUp = 1, HorizontalDown = 2, Vertical = 3, NotAxisAligned = 4 };

// The names as the framework prints them ("Tracking", "ExcessiveMotion").
constexpr std::string_view toString(TrackingState state) {
    switch (state) {
        case TrackingState::None: return "None";
        case TrackingState::Limited: return "Limited";
        case TrackingState::Tracking: return "Tracking";
    }
    return "None";
}

constexpr std::string_view toString(NotTrackingReason reason) {
    switch (reason) {
        case NotTrackingReason::None: return "None";
        case NotTrackingReason::Initializing: return "Initializing";
        case NotTrackingReason::Relocalizing: return "Relocalizing";
        case NotTrackingReason::InsufficientLight: return "InsufficientLight";
        case NotTrackingReason::InsufficientFeatures: return "InsufficientFeatures";
        case NotTrackingReason::ExcessiveMotion: return "ExcessiveMotion";
        case NotTrackingReason::Unsupported: return "Unsupported";
    }
    return "None";
}

constexpr std::string_view toString(PlaneAlignment alignment) {
    switch (alignment) {
        case PlaneAlignment::None: return "None";
        case PlaneAlignment::HorizontalUp: return "HorizontalUp";
        case PlaneAlignment::HorizontalDown: return "HorizontalDown";
        case PlaneAlignment::Vertical: return "Vertical";
        case PlaneAlignment::NotAxisAligned: return "NotAxisAligned";
    }
    return "None";
}

// Reads the names above back (world scripts use them).
template <class E>
constexpr std::optional<E> parseARName(std::string_view text, std::initializer_list<E> values) {
    for (E value : values) {
        if (toString(value) == text) return value;
    }
    return std::nullopt;
}

}  // namespace platform
