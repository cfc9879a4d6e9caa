#pragma once

#include "platform/analytics/DeviceAnalytics.h"
#include "platform/analytics/IAnalytics.h"

namespace platform {

// Where the app finds the analytics SDK. The device's SDK belongs to the current engine
// (created on first use, configured from the shared settings, driven by that engine's run
// loop); without an engine there is one detached SDK for the process, which writes
// nothing. sdk() is the device's SDK unless another one has been put in its place.
class Analytics {
public:
    static DeviceAnalytics& device();
    static IAnalytics& sdk();
    // nullptr goes back to the device's SDK. The caller keeps the replacement alive until
    // it is replaced.
    static void setSdk(IAnalytics* replacement);
};

}  // namespace platform
