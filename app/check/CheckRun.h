#pragma once

#include <filesystem>
#include <functional>

#include "app/check/CheckOptions.h"
#include "app/check/CheckReport.h"

// One content check on a device of its own: an engine in real time on the device folder
// (a fresh temporary one when none is given, removed afterwards) with a download manager
// and the check, run until the check ends or time is up. Work that needs the check's
// device (drawing its routes) runs in afterwards, once the check's engine is gone and
// before the device is removed.
class CheckRun {
public:
    struct Outcome {
        CheckReport report;
        bool timedOut = false;
    };

    using Afterwards = std::function<void(const std::filesystem::path& device, Outcome& outcome)>;

    static Outcome execute(const CheckOptions& options, const std::filesystem::path& device, double timeoutSeconds,
                           const Afterwards& afterwards = {});
};
