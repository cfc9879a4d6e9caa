#pragma once

#include <filesystem>
#include <optional>

namespace quoncli {

// quon poi: a downloaded route's POI opened in the AR camera scene on the AR stand-in's
// world, as the compass or the POI panel opens it: what the placement does (manager,
// content, distance and angle, audio, final video, tracking, arrows), frame-stamped on the
// scene's clock; with tap the visitor taps the content (found, final video, leaving), with
// selfie the selfie POI's photo is taken, copied out and shared.
struct PoiVisitOptions {
    int routeId = 0;
    int poiId = 0;
    bool tap = false;
    std::optional<std::filesystem::path> selfie;
    // The trackable's angle to the compass heading when the POI opened; 0: the visitor faces it.
    float angle = 0.0f;
    bool json = false;
};

class PoiVisit {
public:
    static int run(const PoiVisitOptions& options);
};

}  // namespace quoncli
