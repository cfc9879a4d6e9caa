#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/TouchGesture.h"
#include "platform/ar/ARTrackingTypes.h"
#include "platform/ar/Pose.h"
#include "platform/ar/TrackableId.h"

namespace engine {
class Texture;
}

namespace platform {

// A detected plane as the script describes it: centre pose, boundary in the plane's own
// (x, z) space, and how it is tracked.
struct ARScriptPlane {
    TrackableId id;
    Pose pose;
    std::vector<glm::vec2> boundary;
    PlaneAlignment alignment = PlaneAlignment::HorizontalUp;
    TrackingState trackingState = TrackingState::Tracking;
    bool estimated = false;  // answers only raycasts for estimated planes
};

struct ARScriptPointCloud {
    TrackableId id;
    std::vector<glm::vec3> points;
};

// A printed image in view of the camera; it is reported only by a detector whose library
// holds its name.
struct ARScriptImage {
    std::string name;
    Pose pose;
    TrackingState trackingState = TrackingState::Tracking;
};

// What changes in the world at one time. Absent values change nothing.
struct ARScriptEntry {
    double time = 0.0;  // seconds since the session started
    std::optional<bool> tracking;
    std::optional<NotTrackingReason> reason;
    std::optional<glm::vec3> cameraPosition;
    std::optional<glm::quat> cameraRotation;
    std::vector<ARScriptPlane> planes;  // added, or updated when the id is known
    std::vector<TrackableId> removedPlanes;
    std::vector<ARScriptPointCloud> pointClouds;
    std::vector<TrackableId> removedPointClouds;
    std::vector<ARScriptImage> images;
    std::vector<std::string> removedImages;
    std::optional<TrackingState> anchorTracking;  // of every anchor from now on
    std::optional<bool> anchorCreationFails;
    std::optional<bool> imageAddsFail;
    std::string pictureName;  // the camera's picture, relative to the script's folder
    std::shared_ptr<const engine::Texture> picture;
    std::optional<bool> pictureConversionFails;
};

// How the device's marker-based AR SDK (the compatibility mode's, which sees the same
// world) behaves: it starts `startDelay` seconds after its behaviour was enabled on an
// initialised runtime, never, or reports that it failed to start; once started it is
// paused from the first to the second time of each pause (seconds since it started).
struct ARScriptMarker {
    enum class Start { Succeeds, Never, Fails };
    Start start = Start::Succeeds;
    double startDelay = 0.0;
    std::vector<std::pair<double, double>> pauses;
};

// The scripted AR world the headless framework plays: a JSON document
//
//   {"library": ["poster", ...],            names in the app's built-in image library
//    "timeline": [ENTRY, ...],
//    "touches": [GESTURE, ...],             the fingers on the screen (engine/input TouchScript),
//                                           timed like the entries
//    "marker": {"start": "succeeds" | "never" | "fails", "delay": s,
//               "pauses": [[from, until], ...]}}   the marker SDK (ARScriptMarker)
//   ENTRY = {"time": s,
//            "session": "tracking" | "not_tracking", "reason": "<NotTrackingReason>",
//            "camera_position": [x, y, z], "camera_rotation": [x, y, z] (Euler degrees),
//            "planes": [{"id": n, "center": [x, y, z], "rotation": [x, y, z],
//                        "polygon": [[x, z], ...], "alignment": "HorizontalUp",
//                        "tracking": "Tracking" | "Limited" | "None", "estimated": false}],
//            "remove_planes": [n, ...],
//            "point_clouds": [{"id": n, "points": [[x, y, z], ...]}], "remove_point_clouds": [n],
//            "images": [{"name": "...", "position": [...], "rotation": [...], "tracking": "..."}],
//            "remove_images": ["...", ...],
//            "anchor_tracking": "Tracking" | "Limited" | "None",
//            "anchor_creation": "succeeds" | "fails", "image_adds": "succeeds" | "fails",
//            "picture": "relative/file.png", "picture_conversion": "succeeds" | "fails"}
//
// Entries apply at the start of the first frame at or after their time, in time order
// (equal times in the order written). The script is outside input: a number that is not a
// finite float, a polygon under three points, an unknown name, a plane id 0, a picture
// outside the script's folder or a marker time below 0 (or a pause that ends before it
// begins) refuses the whole script with the reason.
class ARWorldScript {
public:
    std::vector<std::string> library;
    std::vector<ARScriptEntry> timeline;
    std::vector<engine::TouchGesture> touches;
    ARScriptMarker marker;

    // Pictures are read from `folder`; nothing (and the reason) when the script is refused.
    static std::optional<ARWorldScript> parse(std::string_view json, const std::filesystem::path& folder,
                                              std::string* reason);
    static std::optional<ARWorldScript> load(const std::filesystem::path& file, std::string* reason);
    // The world without a script: tracking after 1 s, a 4 m floor 1.3 m down after 2 s.
    static ARWorldScript defaultWorld();

    static constexpr TrackableId DEFAULT_FLOOR_ID{1, 0};
};

}  // namespace platform
