#pragma once

#include <string_view>

namespace platform {

// The analytics SDK's standard event names.
struct AnalyticsEvents {
    static constexpr std::string_view APP_OPEN = "app_open";
    static constexpr std::string_view LOGIN = "login";
    static constexpr std::string_view TUTORIAL_BEGIN = "tutorial_begin";
};

}  // namespace platform
