// The GPX reader: any text gives a walk of finite, in-range coordinates and times that
// never go back, or an error; never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/map/GpxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto track = platform::GpxReader::read(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!track) {
        if (error.empty()) std::abort();
        return 0;
    }
    double last = 0.0;
    for (const auto& point : *track) {
        const auto& p = point.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 90.0 || std::abs(p.y) > 180.0) std::abort();
        if (!std::isfinite(point.time) || point.time < last) std::abort();
        last = point.time;
    }
    return 0;
}
