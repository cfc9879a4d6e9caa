#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <fmt/format.h>

namespace platform {

// The framework's 128-bit identity of a trackable (plane, anchor, image, point cloud).
// Zero is "no trackable". Printed as two 16-digit upper-case hex halves joined by "-".
struct TrackableId {
    std::uint64_t subId1 = 0;
    std::uint64_t subId2 = 0;

    static constexpr TrackableId invalid() { return {}; }
    bool isValid() const { return subId1 != 0 || subId2 != 0; }
    std::string toString() const { return fmt::format("{:016X}-{:016X}", subId1, subId2); }

    friend bool operator==(const TrackableId&, const TrackableId&) = default;
    friend auto operator<=>(const TrackableId&, const TrackableId&) = default;
};

}  // namespace platform

template <>
struct std::hash<platform::TrackableId> {
    std::size_t operator()(const platform::TrackableId& id) const noexcept {
        return std::hash<std::uint64_t>{}(id.subId1 ^ (id.subId2 * 0x9E3779B97F4A7C15ull));
    }
};
