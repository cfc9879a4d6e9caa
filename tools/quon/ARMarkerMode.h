#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace RerivavOveda::PlaceablesToolkit {
class VuforiaPlaceablesManager;
}

namespace quoncli {

// The marker-based compatibility mode for quon ar --legacy: the marker SDK's object with its
// behaviour and the marker-mode placeables manager, the SDK started as the app starts it
// (initialised, then its behaviour enabled). What the SDK does, as the world script's
// "marker" part has it, is told through `tell`: started, failed, paused and resumed.
class ARMarkerMode {
public:
    using Tell = std::function<void(std::string kind, std::string value)>;

    ARMarkerMode(engine::Engine& engine, Tell tell);
    ARMarkerMode(const ARMarkerMode&) = delete;
    ARMarkerMode& operator=(const ARMarkerMode&) = delete;
    ~ARMarkerMode();

    RerivavOveda::PlaceablesToolkit::VuforiaPlaceablesManager* manager() const { return manager_; }

private:
    engine::Engine& engine_;
    Tell tell_;
    RerivavOveda::PlaceablesToolkit::VuforiaPlaceablesManager* manager_ = nullptr;
    bool failedTold_ = false;
    std::uint64_t started_ = 0, paused_ = 0, polled_ = 0;
};

}  // namespace quoncli
