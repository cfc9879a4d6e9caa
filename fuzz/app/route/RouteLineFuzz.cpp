// The route-line parser: any text gives a list of finite coordinates, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/route/records/RouteDetails.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initializer runs once, on the first input, so later inputs skip the call.
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    RouteDetails details;
    // The input carries no terminating zero, so its length has to travel with it in the view.
    details.fromJavaScriptString(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& point : details.routeCoordinates) {
        // Aborting is what makes the fuzzer record this input as a failure.
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) std::abort();
    }
    (void)details.getCenterPointFromPois();
    engine::Log::clearCaptured();
    return 0;
}
