#pragma once

#include <string_view>

namespace platform {

// The AR session framework's states, in the framework's order; the values are stable.
enum class ARSessionState {
    None = 0,
    Unsupported = 1,
    CheckingAvailability = 2,
    NeedsInstall = 3,
    Installing = 4,
    Ready = 5,
    SessionInitializing = 6,
    SessionTracking = 7,
};

// The state's name as the framework prints it in log lines ("Ready", "NeedsInstall").
constexpr std::string_view toString(ARSessionState state) {
    switch (state) {
        case ARSessionState::None: return "None";
        case ARSessionState::Unsupported: return "Unsupported";
        case ARSessionState::CheckingAvailability: return "CheckingAvailability";
        case ARSessionState::NeedsInstall: return "NeedsInstall";
        case ARSessionState::Installing: return "Installing";
        case ARSessionState::Ready: return "Ready";
        case ARSessionState::SessionInitializing: return "SessionInitializing";
        case ARSessionState::SessionTracking: return "SessionTracking";
    }
    return "None";
}

// What a state-change listener is told.
struct ARSessionStateChangedEventArgs {
    ARSessionState state = ARSessionState::None;
};

}  // namespace platform
