#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "tools/quon/ARGestureWatch.h"
#include "tools/quon/ARPlacementWatch.h"

namespace quoncli {

// One thing that happened while a world script played.
struct ARTimelineLine {
    double time = 0.0;  // seconds of the session's timeline
    std::string kind;   // session, lifecycle, event, pointcloud, mockplane, image, tap, drag, turn,
                        // lock, anchor, place, preview, scale, marker
    std::string value;  // the state, event or image name
    std::string reason; // session lines: the not-tracking reason
    std::vector<double> position;
    std::vector<double> rotation;  // Euler degrees
    template <class V> void Fields(V& v) {
        v("time", time); v("kind", kind); v("value", value); v("reason", reason);
        v("position", position); v("rotation", rotation);
    }
};

struct ARTimelineReport {
    std::string script;
    double until = 0.0;
    std::vector<ARTimelineLine> timeline;
    // With the debug overlay: its text and each panel's at the end, and the log viewer's lines.
    std::vector<std::string> overlay;
    std::vector<std::string> log;
    template <class V> void Fields(V& v) {
        v("script", script); v("until", until); v("timeline", timeline); v("overlay", overlay); v("log", log);
    }

    std::string text() const;
    std::string json() const;
};

// A picture to add as a run-time image target while the script plays.
struct ARRuntimeImage {
    std::string name;
    std::filesystem::path picture;
    float width = 0.2f;
};

// Plays a world script through the AR scene set-up on a fixed 30 fps clock and records
// the session's states and reasons, the lifecycle's changes, the configuration's events, the
// point cloud being hidden, the mock plane's height and the poses of every built-in (and the
// given run-time) image target. The script's touches are played through the gesture manager
// (ARGestureWatch) and its taps, drags, turns, locks and anchors are recorded as well; so are
// the steps of the placements asked for (ARPlacementWatch). The top-down picture
// (ARTopDownPicture) is drawn at the end when a file is given.
class ARTimeline {
public:
    struct Options {
        std::filesystem::path script;
        std::optional<double> until;  // default: one second after the last entry, at least 3
        std::vector<ARRuntimeImage> runtimeImages;
        // Objects for the script's touches to drag and turn.
        std::vector<ARSampleObject> objects;
        // Content to place while the script plays.
        std::vector<ARPlacementRequest> placements;
        // The top-down picture's PNG file, when wanted.
        std::filesystem::path picture;
        // The testers' debug overlay and log viewer, read at the end.
        bool overlay = false;
        // The AR camera's picture as the grabber converts it, written at the end.
        std::filesystem::path cameraPicture;
        // Place through the marker-based compatibility mode's manager, once its SDK runs.
        bool legacy = false;
        std::filesystem::path device;
        engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    };

    // Nothing, with the reason, when the script, a picture or a placement is refused, or the
    // picture cannot be written.
    static std::optional<ARTimelineReport> play(const Options& options, std::string* error);
};

}  // namespace quoncli
