#pragma once

#include <set>

#include "engine/core/Component.h"

// The hidden test mode: eleven taps on the info element within ten seconds ask whether to
// switch it; it is the integer preference "APP_DEBUG" equal to 1 and lasts across launches.
class DebugEnabler : public engine::ComponentOf<DebugEnabler> {
public:
    static constexpr const char* debugTag = "APP_DEBUG";
    static constexpr int TAPS = 11;
    static constexpr double WINDOW_SECONDS = 10.0;

    std::set<double> m_ClickList;

    static bool IsEnabled();
    void OnInfoClick();

protected:
    void start() override;
};
