/*
 * Runs one world script against a freshly built AR scene and returns what happened as a list of
 * timed lines. Checks on the script and pictures come first, then the engine, the content, the
 * session's playback, the listeners and the scene itself, and only then are frames stepped until
 * the end time. The callbacks write through one shared recorder, while the session watcher appends
 * to the same list directly. The recorder is closed before the engine is torn down, and the
 * finished list can then be written as aligned text or as JSON.
 */
#include "tools/quon/ARTimeline.h"

#include "tools/quon/ARDebugOverlay.h"
#include "tools/quon/ARMarkerMode.h"
#include "tools/quon/ARTopDownPicture.h"

#include <cmath>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/json/JsonUtility.h"
#include "engine/media/Texture.h"
#include "placeablestoolkit/config/PlaceablesGlobalConfig.h"
#include "placeablestoolkit/imagetargets/ARImageTargetManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/managers/VuforiaPlaceablesManager.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARPointCloudManager.h"
#include "utilities/GameEventListener.h"

namespace quoncli {

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 30.0;

// Rounds to three decimals, so that tiny float noise neither shows in the report nor makes two
// equal poses look different. Adding 0.0 turns a negative zero into a plain one: -0.0002 rounds to
// -0.0 and comes out as 0.0.
std::vector<double> triple(glm::vec3 v) {
    auto clean = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0 + 0.0; };
    return {clean(v.x), clean(v.y), clean(v.z)};
}

// Reads the session at the start of every frame, right after the device has moved it on and
// before any manager reports what the world shows.
class SessionWatch : public platform::ARFrameListener {
public:
    SessionWatch(platform::DeviceARSessionSystem& device, std::vector<ARTimelineLine>& lines)
        : device_(device), lines_(lines) {}

    void onARFrame(const platform::ARWorld&) override {
        const auto state = device_.state();
        const auto reason = device_.notTrackingReason();
        // A line is written only when the state or the reason changes. seen_ lets the first frame
        // through even if it happens to match the value-initialised state_ and reason_.
        if (seen_ && state == state_ && reason == reason_) return;
        seen_ = true;
        state_ = state;
        reason_ = reason;
        lines_.push_back(ARTimelineLine{std::round(device_.sessionTime() * 1000.0) / 1000.0, "session", std::string(platform::toString(state)),
                                        std::string(platform::toString(reason)), {}, {}});
    }
private:
    platform::DeviceARSessionSystem& device_;
    std::vector<ARTimelineLine>& lines_;
    bool seen_ = false;
    platform::ARSessionState state_{};
    platform::NotTrackingReason reason_{};
};

}  // namespace

std::optional<ARTimelineReport> ARTimeline::play(const Options& options, std::string* error) {
    // Callers may pass a null error, in which case the reason is dropped and only the empty result
    // tells of the failure.
    auto fail = [&](std::string why) -> std::optional<ARTimelineReport> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string reason;
    auto script = platform::ARWorldScript::load(options.script, &reason);
    if (!script) return fail(options.script.string() + ": " + reason);

    struct Picture {
        ARRuntimeImage image;
        std::shared_ptr<engine::Texture> texture;
    };
    // Pictures are decoded before the engine exists, so an unreadable one ends the run early. The
    // textures stay in this vector until play returns, while the image target requests use them.
    std::vector<Picture> pictures;
    for (const auto& image : options.runtimeImages) {
        auto bytes = engine::FileSystem::readText(image.picture);
        // Stands as the reason when the file gives no bytes, since decode is then not called.
        std::string why = "cannot read it";
        auto texture = bytes ? engine::Texture::decode(*bytes, &why) : nullptr;
        if (!texture) return fail(image.picture.string() + ": " + why);
        pictures.push_back(Picture{image, std::move(texture)});
    }

    ARTimelineReport report;
    report.script = options.script.string();
    double last = 0.0;
    for (const auto& entry : script->timeline) last = std::max(last, entry.time);
    // A touch counts until it is lifted: one starting at 2.0 s and lasting 1.5 s puts the last
    // moment at 3.5 s and the default end at 4.5 s.
    for (const auto& touch : script->touches) last = std::max(last, touch.time + touch.duration);
    const bool gestures = !script->touches.empty() || !options.objects.empty();
    report.until = options.until.value_or(std::max(3.0, last + 1.0));
    // Copied here, as gestures is worked out above, because the script is moved into the device
    // further down and must not be read after that.
    std::vector<std::string> library = script->library;
    auto& lines = report.timeline;

    // What the scene's callbacks write to. It outlives the engine, whose teardown still
    // disables the lifecycle manager; by then it is closed and takes nothing more.
    struct Recorder {
        std::vector<ARTimelineLine>& lines;
        // Must be set before the first line is added, because now() reads the session's clock
        // through it.
        platform::DeviceARSessionSystem* device = nullptr;
        bool open = true;
        // The last rounded position and rotation told for each image, by image name.
        std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> lastPose;
        double now() const { return std::round(device->sessionTime() * 1000.0) / 1000.0; }
        void add(std::string kind, std::string value, std::vector<double> position = {},
                 std::vector<double> rotation = {}) {
            // The clock is read only while the recorder is open, so a late callback during
            // teardown does not touch the device.
            if (open) lines.push_back(ARTimelineLine{now(), std::move(kind), std::move(value), {}, position, rotation});
        }
    } rec{lines};

    engine::Engine engine(options.device);
    engine.application().setPlatform(options.platform);
    // Each step advances the same thirtieth of a second however long it takes to compute, so times
    // do not depend on the machine's speed.
    engine.useFixedClock(FRAME_SECONDS);
    auto tell = [&rec](std::string kind, std::string value, std::vector<double> position, std::vector<double> rotation) {
        rec.add(std::move(kind), std::move(value), std::move(position), std::move(rotation));
    };
    // The content is loaded before the session starts, so that its timeline is the script's.
    std::unique_ptr<ARPlacementWatch> placements;
    if (!options.placements.empty()) {
        placements = std::make_unique<ARPlacementWatch>(engine, options.placements, tell);
        if (!placements->load(error)) return std::nullopt;
    }
    platform::DeviceARSessionSystem& device = platform::ARFramework::deviceOf(engine);
    rec.device = &device;
    device.playWorld(std::move(*script));
    // Declared after the engine and so destroyed before it, which is why it has to be taken off
    // the device once the stepping ends.
    SessionWatch watch(device, lines);
    device.addFrameListener(&watch);

    // The configuration's events, each told by name; leaving Tracking shows as Scanning.
    auto config = std::make_shared<PlaceablesGlobalConfig>();
    // Fills one event slot of the configuration and hangs a listener object on it. Event and
    // Response are both set while the awake batch is still held. The name and the flag are
    // captured by value because the response runs long after this call has returned.
    auto listen = [&](std::shared_ptr<GameEvent>& slot, const std::string& name, bool scanning) {
        slot = std::make_shared<GameEvent>();
        auto batch = engine.beginAwakeBatch();
        auto* listener =
            engine.createGameObject(name)->addComponent<RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener>();
        listener->Event = slot;
        listener->Response.addPersistentListener([&rec, name, scanning] {
            rec.add("event", name);
            // The lifecycle subscription below waits for Tracking alone, so the way back is
            // written from here: a lost tracking gives two lines, the event and then Scanning.
            if (scanning) rec.add("lifecycle", "Scanning");
        });
    };
    listen(config->m_OnTrackingFoundEvent, "OnTrackingFound", false);
    listen(config->m_OnTrackingLostEvent, "OnTrackingLost", true);
    listen(config->m_OnPlanesFoundEvent, "OnPlanesFound", false);
    listen(config->m_OnPlanesLostEvent, "OnPlanesLost", false);
    listen(config->m_CoachingFailed, "CoachingFailed", false);
    // Added before the scene is built, so that a lookup by this name during the build finds the
    // events prepared above.
    engine.resources().add(std::string(PlaceablesGlobalConfig::k_ConfigObjectName), config);

    ARSceneSetup ar = ARSceneSetup::build(engine);
    ar.lifecycle->AwaitLifecycleState(
        ARLifecycleState::Tracking,
        [&rec, lifecycle = ar.lifecycle] {
            // The check stands before State() so that a call during teardown does not question the
            // manager; add alone would drop the line only after asking.
            if (rec.open) rec.add("lifecycle", std::string(toString(lifecycle->State())));
        },
        SubscriptionType::Persistent);
    std::unique_ptr<ARGestureWatch> watchGestures;
    if (gestures) {
        watchGestures = std::make_unique<ARGestureWatch>(engine, FRAME_SECONDS, ar, options.objects, tell);
    }
    std::unique_ptr<ARMarkerMode> marker;
    if (options.legacy) {
        marker = std::make_unique<ARMarkerMode>(engine, [&rec](std::string kind, std::string value) {
            rec.add(std::move(kind), std::move(value));
        });
    }
    // The two managers have different types, so both branches are cast to the common base for the
    // conditional to compile.
    AbstractPlaceablesManager* manager = marker ? static_cast<AbstractPlaceablesManager*>(marker->manager())
                                                : static_cast<AbstractPlaceablesManager*>(ar.placeables);
    // Before the placements, so that the overlay lists each one as it starts.
    std::unique_ptr<ARDebugOverlay> debug;
    if (options.overlay || !options.cameraPicture.empty()) debug = std::make_unique<ARDebugOverlay>(engine, ar, manager);
    if (placements) placements->begin(ar, manager);
    std::unique_ptr<ARTopDownPicture> picture;
    // Made before any frame is stepped, because its constructor starts recording the camera's
    // track.
    if (!options.picture.empty()) picture = std::make_unique<ARTopDownPicture>(engine, ar);

    // Image poses, each told when it differs from the last one told for that image.
    auto poseOf = [&rec](const std::string& name) {
        return [&rec, name](const platform::Pose& pose) {
            auto told = std::make_pair(triple(pose.position), triple(glm::degrees(glm::eulerAngles(pose.rotation))));
            auto it = rec.lastPose.find(name);
            if (it != rec.lastPose.end() && it->second == told) return;
            rec.lastPose[name] = told;
            rec.add("image", name, told.first, told.second);
        };
    };
    for (const auto& name : library) {
        ar.imageTargets->RequestPoseForReferenceImage(name, poseOf(name), SubscriptionType::Persistent);
    }
    for (const auto& picture : pictures) {
        ar.imageTargets->startRoutine(ar.imageTargets->RequestPoseForRuntimeReferenceImage(
            picture.texture, picture.image.name, picture.image.width, poseOf(picture.image.name),
            SubscriptionType::Persistent));
    }

    bool cloudHidden = false;
    std::optional<float> mockHeight;
    const auto polled = engine.beforeRender.addListener([&] {
        // Latched: only the first time the point cloud is found disabled is told.
        if (!cloudHidden && !ar.pointClouds->enabled()) {
            cloudHidden = true;
            rec.add("pointcloud", "hidden");
        }
        if (ar.infiniteMock->instance) {
            const float y = ar.infiniteMock->instance->transform().position().y;
            // The empty optional makes the first height count as a change. Afterwards only a
            // different y is told; x and z are written as zero because the line is about height
            // alone.
            if (!mockHeight || *mockHeight != y) {
                mockHeight = y;
                rec.add("mockplane", "", triple({0.0f, y, 0.0f}));
            }
        }
    });

    // An upper bound in case the session's clock lags or stands still: 3 s take about 90 frames,
    // so the loop gives up after about 150.
    const int maxFrames = static_cast<int>(std::ceil(report.until / FRAME_SECONDS)) + 60;
    // Adding up thirtieths can end a hair below the wanted time; the small tolerance avoids
    // playing one more frame for that.
    engine.stepUntil([&] { return device.sessionTime() >= report.until - 1e-9; }, maxFrames);
    // The listener refers to locals that are destroyed before the engine, so it must not stay
    // registered.
    engine.beforeRender.removeListener(polled);
    device.removeFrameListener(&watch);
    if (picture) {
        std::string why;
        // Drawn while the scene and the placements still exist, since it reads their planes,
        // anchors and positions.
        if (!picture->write(placements ? placements->placed() : std::vector<ARPlacedObject>{}, options.picture, &why)) {
            rec.open = false;
            return fail(why);
        }
    }
    // Released while the recorder is still open, so that a line told during its destruction would
    // still be kept.
    watchGestures.reset();
    rec.open = false;
    // The overlay object may exist only for the camera picture; its texts go into the report only
    // when the overlay itself was asked for.
    if (debug && options.overlay) {
        report.overlay = debug->overlayTexts();
        report.log = debug->logLines();
    }
    if (debug && !options.cameraPicture.empty()) {
        std::string why;
        if (!debug->writeCameraPicture(options.cameraPicture, &why)) return fail("--camera-picture: " + why);
    }
    return report;
}

// Lays out one line per entry, adding to the value whatever its kind carries. Times and
// coordinates are cut to two decimals here, while the stored values keep three.
std::string ARTimelineReport::text() const {
    std::string out = fmt::format("AR world {} until {:.2f}s\n", script, until);
    for (const auto& line : timeline) {
        std::string what = line.value;
        if (line.kind == "session") what += " (" + line.reason + ")";
        if (line.kind == "mockplane") what = fmt::format("at y={:.2f}", line.position[1]);
        const bool placed = line.kind == "place" || line.kind == "preview";
        // Some lines of these kinds may come without a pose, so the size is checked before
        // indexing. Mock plane and image lines are always recorded with full triples.
        if ((placed || line.kind == "tap" || line.kind == "drag" || line.kind == "anchor") && line.position.size() == 3) {
            // A value ending in " moved" reads as "to (x, y, z)", anything else as "at (x, y, z)".
            const bool moved = what.ends_with(" moved");
            what += fmt::format(" {} ({:.2f}, {:.2f}, {:.2f})", moved ? "to" : "at", line.position[0], line.position[1],
                                line.position[2]);
        }
        if (line.kind == "place" && line.rotation.size() == 3) {
            what += fmt::format(" rotation ({:.0f}, {:.0f}, {:.0f})", line.rotation[0], line.rotation[1], line.rotation[2]);
        }
        if (line.kind == "turn" && line.rotation.size() == 3) what += fmt::format(" yaw {:.0f}", line.rotation[1]);
        if (line.kind == "image") {
            what += fmt::format(" at ({:.2f}, {:.2f}, {:.2f}) rotation ({:.0f}, {:.0f}, {:.0f})", line.position[0],
                                line.position[1], line.position[2], line.rotation[0], line.rotation[1], line.rotation[2]);
        }
        // The kind is padded to ten characters, the length of "pointcloud", so that the values
        // line up.
        out += fmt::format("{:7.2f}s  {:<10} {}\n", line.time, line.kind, what);
    }
    if (!overlay.empty()) {
        out += "Debug overlay\n";
        for (const auto& text : overlay) {
            std::size_t from = 0;
            // Prints each piece that a newline closes, indented by two spaces: "a\nb\n" gives two
            // lines. The texts are expected to end in a newline.
            for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
                out += "  " + text.substr(from, at - from) + "\n";
            }
            out += "\n";
        }
        out += fmt::format("Log viewer (last {} lines)\n", log.size());
        for (const auto& line : log) out += "  " + line + "\n";
    }
    return out;
}

std::string ARTimelineReport::json() const { return engine::JsonUtility::ToJson(*this, true); }

}  // namespace quoncli
