/*
 * Reads a world script from JSON and checks it before it can be played. JsonUtility fills the
 * plain Json structs through their Fields methods, then a Reader walks them and builds the
 * ARWorldScript, converting names, numbers, angles and pictures. The checks return false at the
 * first fault and leave its place in error, which parse hands to the caller as the reason for
 * refusing the whole script. load only adds reading the file, and defaultWorld builds a small
 * world in code without these checks.
 */
#include "platform/ar/ARWorldScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FileSystem.h"
#include "engine/input/TouchScript.h"
#include "engine/json/JsonUtility.h"
#include "engine/media/Texture.h"

namespace platform {

namespace {

// The script as JSON gives it; numbers are read as doubles so that every one can be
// checked before it becomes a float.
using Numbers = std::vector<double>;

// A plane as written in the script. An id left at 0 is refused later by Reader::id, so each plane
// has to give one; center and rotation may stay empty.
struct PlaneJson {
    std::int64_t id = 0;
    Numbers center, rotation;
    std::vector<Numbers> polygon;
    std::string alignment = "HorizontalUp";
    std::string tracking = "Tracking";
    bool estimated = false;
    // Pairs each key of the script with its member; a new member needs an entry here to be read.
    template <class V> void Fields(V& v) {
        v("id", id); v("center", center); v("rotation", rotation); v("polygon", polygon);
        v("alignment", alignment); v("tracking", tracking); v("estimated", estimated);
    }
};

// Each point is a list of its own, which must hold exactly three numbers.
struct PointCloudJson {
    std::int64_t id = 0;
    std::vector<Numbers> points;
    template <class V> void Fields(V& v) { v("id", id); v("points", points); }
};

// The name is required: it is the key under which ARWorld stores the image and by which removals
// find it.
struct ImageJson {
    std::string name;
    Numbers position, rotation;
    std::string tracking = "Tracking";
    template <class V> void Fields(V& v) {
        v("name", name); v("position", position); v("rotation", rotation); v("tracking", tracking);
    }
};

// One moment of the timeline. Empty strings and lists mean "no change", which is why the session
// state and the outcomes are strings and not bools: a bool could not tell "not given" from false.
struct EntryJson {
    double time = 0.0;
    std::string session, reason;
    Numbers camera_position, camera_rotation;
    std::vector<PlaneJson> planes;
    std::vector<std::int64_t> remove_planes;
    std::vector<PointCloudJson> point_clouds;
    std::vector<std::int64_t> remove_point_clouds;
    std::vector<ImageJson> images;
    std::vector<std::string> remove_images;
    std::string anchor_tracking, anchor_creation, image_adds, picture, picture_conversion;
    template <class V> void Fields(V& v) {
        v("time", time); v("session", session); v("reason", reason);
        v("camera_position", camera_position); v("camera_rotation", camera_rotation);
        v("planes", planes); v("remove_planes", remove_planes);
        v("point_clouds", point_clouds); v("remove_point_clouds", remove_point_clouds);
        v("images", images); v("remove_images", remove_images);
        v("anchor_tracking", anchor_tracking); v("anchor_creation", anchor_creation);
        v("image_adds", image_adds); v("picture", picture); v("picture_conversion", picture_conversion);
    }
};

// The marker's behaviour, kept apart from the timeline. Each pause is a [from, until] pair.
struct MarkerJson {
    std::string start = "succeeds";
    double delay = 0.0;
    std::vector<Numbers> pauses;
    template <class V> void Fields(V& v) { v("start", start); v("delay", delay); v("pauses", pauses); }
};

struct ScriptJson {
    std::vector<std::string> library;
    std::vector<EntryJson> timeline;
    std::vector<engine::TouchGestureJson> touches;
    MarkerJson marker;
    template <class V> void Fields(V& v) {
        v("library", library); v("timeline", timeline); v("touches", touches); v("marker", marker);
    }
};

// Turns the JSON form into the world's, stopping at the first fault with its place.
class Reader {
public:
    // The folder is the base for picture names and the boundary they must stay within.
    explicit Reader(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Holds the place and the fault, such as "timeline[0].planes[1].id: ids are whole numbers
    // above 0"; empty while all is well.
    std::string error;

    // Returns false in every case, so a check can report and leave in one statement. A later call
    // does not replace the first message.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    // Checks the range before narrowing: 1e39 is a finite double but above the largest float, and
    // converting it would be undefined.
    bool number(const std::string& where, double value, float& out) {
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            return fail(where, "not a finite number");
        }
        out = static_cast<float>(value);
        return true;
    }

    // A list of exactly n numbers; an empty list is "not given".
    bool vector(const std::string& where, const Numbers& values, std::size_t n, float* out) {
        // An empty list fails here too, since its size is not n; position and rotation test for
        // that case before calling.
        if (values.size() != n) return fail(where, fmt::format("needs {} numbers", n));
        for (std::size_t i = 0; i < n; ++i) {
            // Writes through a pointer to the first component, so out must have room for n floats
            // in a row. Those before a bad number are already written when this fails.
            if (!number(where, values[i], out[i])) return false;
        }
        return true;
    }

    // An empty list succeeds and leaves out as it was, so the caller's initial value stands.
    bool position(const std::string& where, const Numbers& values, glm::vec3& out) {
        return values.empty() || vector(where, values, 3, &out.x);
    }

    bool rotation(const std::string& where, const Numbers& values, glm::quat& out) {
        if (values.empty()) return true;
        glm::vec3 degrees;
        if (!vector(where, values, 3, &degrees.x)) return false;
        // The three numbers are angles about x, y and z in degrees, while glm expects radians: [0,
        // 90, 0] becomes a quarter turn about y.
        out = glm::quat(glm::radians(degrees));
        return true;
    }

    // Accepts only the values listed by the caller, spelled exactly as toString gives them, case
    // included. On failure out is untouched.
    template <class E>
    bool name(const std::string& where, const std::string& text, std::initializer_list<E> values, E& out) {
        if (auto value = parseARName(text, values)) {
            out = *value;
            return true;
        }
        return fail(where, "unknown value \"" + text + "\"");
    }

    bool tracking(const std::string& where, const std::string& text, TrackingState& out) {
        return name(where, text, {TrackingState::None, TrackingState::Limited, TrackingState::Tracking}, out);
    }

    // "succeeds" -> false, "fails" -> true, "" -> not given.
    bool outcome(const std::string& where, const std::string& text, std::optional<bool>& fails) {
        if (text.empty()) return true;
        if (text != "succeeds" && text != "fails") return fail(where, "expected \"succeeds\" or \"fails\"");
        fails = text == "fails";
        return true;
    }

    // Refusing 0 also catches an id that was never given, as the Json structs start at 0. Refusing
    // negatives keeps the cast to unsigned from turning -1 into a huge id.
    bool id(const std::string& where, std::int64_t value, TrackableId& out) {
        if (value <= 0) return fail(where, "ids are whole numbers above 0");
        out = TrackableId{static_cast<std::uint64_t>(value), 0};
        return true;
    }

    // Expects a fresh out, because boundary points are appended to whatever it holds.
    bool plane(const std::string& where, const PlaneJson& json, ARScriptPlane& out) {
        if (!id(where + ".id", json.id, out.id)) return false;
        if (!position(where + ".center", json.center, out.pose.position)) return false;
        if (!rotation(where + ".rotation", json.rotation, out.pose.rotation)) return false;
        // Fewer than three points enclose no area.
        if (json.polygon.size() < 3) return fail(where + ".polygon", "needs at least 3 points");
        for (std::size_t i = 0; i < json.polygon.size(); ++i) {
            glm::vec2 point;
            if (!vector(fmt::format("{}.polygon[{}]", where, i), json.polygon[i], 2, &point.x)) return false;
            out.boundary.push_back(point);
        }
        out.estimated = json.estimated;
        return name(where + ".alignment", json.alignment,
                    {PlaneAlignment::None, PlaneAlignment::HorizontalUp, PlaneAlignment::HorizontalDown,
                     PlaneAlignment::Vertical, PlaneAlignment::NotAxisAligned},
                    out.alignment) &&
               tracking(where + ".tracking", json.tracking, out.trackingState);
    }

    // Loads and decodes the picture while the script is being read, so a missing or broken file
    // refuses the script at once and not in the middle of a session.
    bool picture(const std::string& where, const std::string& relative, ARScriptEntry& out) {
        if (relative.empty()) return true;
        const std::filesystem::path path(relative);
        // The root name is tested separately because on Windows "C:a.png" is not absolute and
        // still names a drive.
        if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
            return fail(where, "pictures are named relative to the script's folder");
        }
        for (const auto& part : path) {
            // Compares whole path parts, so "a..b.png" passes and "x/../a.png" does not.
            if (part == "..") return fail(where, "pictures stay inside the script's folder (no \"..\")");
        }
        // A link inside the folder may still point out of it.
        std::error_code ec;
        const auto root = std::filesystem::weakly_canonical(folder_, ec);
        const auto file = std::filesystem::weakly_canonical(folder_ / path, ec);
        // The file is inside when the root's parts run out first. Root /a/b matches /a/b/c.png to
        // its end, but with /a/bc/c.png the walk stops at "b", which a plain text prefix test
        // would miss.
        const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        if (ec || rootEnd != root.end()) return fail(where, "pictures stay inside the script's folder");
        auto bytes = engine::FileSystem::readText(file);
        if (!bytes) return fail(where, "cannot read " + relative);
        std::string why;
        auto texture = engine::Texture::decode(*bytes, &why);
        if (!texture) return fail(where, relative + " is no picture: " + why);
        out.pictureName = relative;
        out.picture = std::move(texture);
        return true;
    }

    // Fills only what the JSON gives and leaves the other optionals unset, which ARWorld::apply
    // reads as "keep the present state". After a failure out is half filled; parse then drops the
    // whole script.
    bool entry(const std::string& where, const EntryJson& json, ARScriptEntry& out) {
        if (!std::isfinite(json.time) || json.time < 0) return fail(where + ".time", "not a time of 0 or more");
        out.time = json.time;
        if (!json.session.empty()) {
            if (json.session != "tracking" && json.session != "not_tracking") {
                return fail(where + ".session", "expected \"tracking\" or \"not_tracking\"");
            }
            out.tracking = json.session == "tracking";
        }
        if (!json.reason.empty()) {
            NotTrackingReason reason{};
            if (!name(where + ".reason", json.reason,
                      {NotTrackingReason::None, NotTrackingReason::Initializing, NotTrackingReason::Relocalizing,
                       NotTrackingReason::InsufficientLight, NotTrackingReason::InsufficientFeatures,
                       NotTrackingReason::ExcessiveMotion, NotTrackingReason::Unsupported},
                      reason)) {
                return false;
            }
            out.reason = reason;
        }
        // Emptiness is tested here because position also returns true for an empty list, and then
        // p would be stored without having been set.
        if (!json.camera_position.empty()) {
            glm::vec3 p;
            if (!position(where + ".camera_position", json.camera_position, p)) return false;
            out.cameraPosition = p;
        }
        if (!json.camera_rotation.empty()) {
            glm::quat r;
            if (!rotation(where + ".camera_rotation", json.camera_rotation, r)) return false;
            out.cameraRotation = r;
        }
        for (std::size_t i = 0; i < json.planes.size(); ++i) {
            // The new element is filled in place, so it has to exist before it is checked.
            if (!plane(fmt::format("{}.planes[{}]", where, i), json.planes[i], out.planes.emplace_back())) return false;
        }
        for (std::size_t i = 0; i < json.remove_planes.size(); ++i) {
            if (!id(fmt::format("{}.remove_planes[{}]", where, i), json.remove_planes[i],
                    out.removedPlanes.emplace_back())) {
                return false;
            }
        }
        for (std::size_t i = 0; i < json.point_clouds.size(); ++i) {
            const std::string at = fmt::format("{}.point_clouds[{}]", where, i);
            ARScriptPointCloud& cloud = out.pointClouds.emplace_back();
            if (!id(at + ".id", json.point_clouds[i].id, cloud.id)) return false;
            for (std::size_t k = 0; k < json.point_clouds[i].points.size(); ++k) {
                if (!vector(fmt::format("{}.points[{}]", at, k), json.point_clouds[i].points[k], 3,
                            &cloud.points.emplace_back().x)) {
                    return false;
                }
            }
        }
        for (std::size_t i = 0; i < json.remove_point_clouds.size(); ++i) {
            if (!id(fmt::format("{}.remove_point_clouds[{}]", where, i), json.remove_point_clouds[i],
                    out.removedPointClouds.emplace_back())) {
                return false;
            }
        }
        for (std::size_t i = 0; i < json.images.size(); ++i) {
            const std::string at = fmt::format("{}.images[{}]", where, i);
            const ImageJson& image = json.images[i];
            ARScriptImage& seen = out.images.emplace_back();
            if (image.name.empty()) return fail(at + ".name", "missing");
            seen.name = image.name;
            if (!position(at + ".position", image.position, seen.pose.position) ||
                !rotation(at + ".rotation", image.rotation, seen.pose.rotation) ||
                !tracking(at + ".tracking", image.tracking, seen.trackingState)) {
                return false;
            }
        }
        // Names are taken unchecked: removing an image the world does not hold does nothing.
        out.removedImages = json.remove_images;
        if (!json.anchor_tracking.empty()) {
            TrackingState state{};
            if (!tracking(where + ".anchor_tracking", json.anchor_tracking, state)) return false;
            out.anchorTracking = state;
        }
        // The chain stops at the first fault. The picture comes last, so its file is read only
        // once the rest of the entry has passed.
        return outcome(where + ".anchor_creation", json.anchor_creation, out.anchorCreationFails) &&
               outcome(where + ".image_adds", json.image_adds, out.imageAddsFail) &&
               outcome(where + ".picture_conversion", json.picture_conversion, out.pictureConversionFails) &&
               picture(where + ".picture", json.picture, out);
    }

    // Exactly one of three words picks the start. The delay is checked whichever was chosen, even
    // for "never".
    bool marker(const MarkerJson& json, ARScriptMarker& out) {
        if (json.start == "succeeds") {
            out.start = ARScriptMarker::Start::Succeeds;
        } else if (json.start == "never") {
            out.start = ARScriptMarker::Start::Never;
        } else if (json.start == "fails") {
            out.start = ARScriptMarker::Start::Fails;
        } else {
            return fail("marker.start", "expected \"succeeds\", \"never\" or \"fails\"");
        }
        if (!std::isfinite(json.delay) || json.delay < 0) return fail("marker.delay", "not a time of 0 or more");
        out.startDelay = json.delay;
        for (std::size_t i = 0; i < json.pauses.size(); ++i) {
            const std::string where = fmt::format("marker.pauses[{}]", i);
            const Numbers& pause = json.pauses[i];
            if (pause.size() != 2) return fail(where, "needs [from, until]");
            // An empty pause such as [2, 2] is accepted, [3, 2] is not. Infinity is refused, so a
            // pause needs a finite end.
            if (!std::isfinite(pause[0]) || !std::isfinite(pause[1]) || pause[0] < 0 || pause[1] < pause[0]) {
                return fail(where, "times of 0 or more, the end not before the start");
            }
            out.pauses.emplace_back(pause[0], pause[1]);
        }
        return true;
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

// All or nothing: the caller gets a complete script or nullopt. The reason pointer may be null,
// and it is written only on refusal.
std::optional<ARWorldScript> ARWorldScript::parse(std::string_view json, const std::filesystem::path& folder,
                                                  std::string* reason) {
    auto refuse = [&](std::string why) -> std::optional<ARWorldScript> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    auto parsed = engine::JsonUtility::FromJson<ScriptJson>(json);
    if (!parsed) return refuse("not a JSON object");
    Reader reader(folder);
    ARWorldScript script;
    script.library = parsed->library;
    for (std::size_t i = 0; i < parsed->timeline.size(); ++i) {
        if (!reader.entry(fmt::format("timeline[{}]", i), parsed->timeline[i], script.timeline.emplace_back())) {
            return refuse(reader.error);
        }
    }
    if (!reader.marker(parsed->marker, script.marker)) return refuse(reader.error);
    // Entries may be written in any order, but ARWorld::advance needs them by time. Sorting after
    // reading keeps the indexes in error messages equal to those in the file. Being stable, it
    // leaves entries of equal time as written, so the later one has the last word.
    std::stable_sort(script.timeline.begin(), script.timeline.end(),
                     [](const ARScriptEntry& a, const ARScriptEntry& b) { return a.time < b.time; });
    std::string why;
    // Touches are read last, so a fault in the timeline or the marker is reported before one here.
    auto touches = engine::TouchScript::read(parsed->touches, &why);
    if (!touches) return refuse(why);
    script.touches = std::move(*touches);
    return script;
}

// Pictures are looked up beside the script: for worlds/room.json, "a.png" means worlds/a.png.
std::optional<ARWorldScript> ARWorldScript::load(const std::filesystem::path& file, std::string* reason) {
    auto text = engine::FileSystem::readText(file);
    if (!text) {
        if (reason) *reason = "cannot read " + file.string();
        return std::nullopt;
    }
    return parse(*text, file.parent_path(), reason);
}

// Tracking starts after one second and a floor appears after two, so code that waits for either
// goes through its waiting state first. The list skips parse and its sorting, so it must be
// written in time order.
ARWorldScript ARWorldScript::defaultWorld() {
    ARWorldScript script;
    ARScriptEntry tracking;
    tracking.time = 1.0;
    tracking.tracking = true;
    ARScriptEntry floor;
    floor.time = 2.0;
    ARScriptPlane& plane = floor.planes.emplace_back();
    plane.id = DEFAULT_FLOOR_ID;
    plane.pose.position = {0.0f, -1.3f, 0.0f};
    // Corners in the plane's own x and z: a square of 4 by 4 around its centre, 1.3 below the
    // session's origin.
    plane.boundary = {{-2.0f, -2.0f}, {-2.0f, 2.0f}, {2.0f, 2.0f}, {2.0f, -2.0f}};
    script.timeline = {tracking, floor};
    return script;
}

}  // namespace platform
