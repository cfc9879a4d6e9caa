// The record reader over the route server's app, routes and POI replies: any input must
// either fail cleanly or give records that the record operations can work on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/route/records/ARHolder.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/records/RoutepoisRoot.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"

namespace {

template <class T>
void readAndReprint(std::string_view json) {
    auto record = engine::JsonUtility::FromJson<T>(json);
    if (!record) return;
    // What the writer prints must read back.
    if (!engine::JsonUtility::FromJson<T>(engine::JsonUtility::ToJson(*record))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    std::string_view json(reinterpret_cast<const char*>(data), size);

    readAndReprint<AppHolder>(json);
    readAndReprint<RouteHolder>(json);
    readAndReprint<RoutepoisRoot>(json);

    // Replies that are merged into an existing record, and the operations run on them.
    QuonApp app;
    app.bundle_id = "nl.example.fuzz";
    if (engine::JsonUtility::FromJsonOverwrite(json, app)) {
        (void)app.HasFeature("events");
        for (auto& theme : app.themes) (void)theme.theme.getCenterPoint();
    }
    RouteObject route;
    if (engine::JsonUtility::FromJsonOverwrite(json, route)) {
        (void)route.getCenterPointFromPois();
        (void)route.route.getCenterPoint();
        (void)route.hasCompassImageType(CompassImageType::Background);
        route.setSelectedPoi(route.routepois.empty() ? nullptr : &route.routepois.back());
        route.Reset();
    }
    if (auto ar = engine::JsonUtility::FromJson<ARHolder>(json)) {
        Routepoi poi;
        poi.fromARHolder(*ar);
    }
    engine::Log::clearCaptured();
    return 0;
}
