#pragma once

#include <string>

namespace platform {

// The analytics SDK's app handle: the configured app's name and id.
struct AnalyticsApp {
    std::string name;
    std::string appId;
};

}  // namespace platform
