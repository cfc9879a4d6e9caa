/*
 * Picks the analytics SDK on each call: the process-wide replacement pointer if one is set,
 * otherwise the device's SDK, so a swap shows at the next sdk() call.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/DeviceServices.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
IAnalytics* replacement = nullptr;
}

DeviceAnalytics& Analytics::device() {
    return engine::DeviceServices::of<DeviceAnalytics>(
        [](DeviceAnalytics& sdk) { sdk.configure(engine::Settings::shared()); });
}

IAnalytics& Analytics::sdk() { return replacement ? *replacement : device(); }

void Analytics::setSdk(IAnalytics* sdk) { replacement = sdk; }

}  // namespace platform
