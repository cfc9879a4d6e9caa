#pragma once

namespace ApiManagement {

// The AR technology the device runs: the plane-detecting session framework, or the
// marker-based SDK (the legacy mode, for devices without plane detection).
enum class CompatMode {
    ARFoundation = 0,
    Vuforia = 1,
};

}  // namespace ApiManagement
