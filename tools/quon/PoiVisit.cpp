/*
 * Plays one visit to a route's POI in the AR scene and reports what happened. The route, the POI
 * and the angle are put in place and the listeners attached before the scene opens; then a watcher
 * polled each frame compares the placement with what it last saw and records each change as an
 * event. The same watcher acts for the visitor, with a tap or a selfie, once the scene has been
 * quiet for a while. The events and final states fill a report that is printed as text or JSON,
 * and the exit status follows from the content and the selfie.
 */
#include "tools/quon/PoiVisit.h"

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/map/CompassArrow.h"
#include "app/poi/AREnabler.h"
#include "app/poi/PoiPlacement.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/ARFoundationScene.h"
#include "app/scenes/RootScene.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/GeoUtils.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/input/Input.h"
#include "engine/json/JsonUtility.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"
#include "platform/share/ShareDialog.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/ScreenScene.h"
#include "utilities/GameEventListener.h"

namespace quoncli {

namespace {

// The scene's clock moves by this much each frame, whatever the machine's speed, so event times do
// not depend on how fast the frames are worked out.
constexpr double FRAME_SECONDS = 1.0 / 30.0;
// How long the scene may stay unchanged before the visit ends, and its longest run.
constexpr double QUIET_SECONDS = 3.0;
// Bounds the visit when the scene never settles: 120 s at 30 frames a second are about 3600
// frames.
constexpr double LONGEST_SECONDS = 120.0;

// One change in the visit. The kind is a fixed word that scripts can match; the text is free
// wording for the reader.
struct PoiEvent {
    double time = 0.0;  // seconds since the scene opened
    std::string kind;   // "placed", "content", "audio", "final_video", "tracking", "arrows", "tap", "found", "photo", "share", "left"
    std::string text;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("kind", kind);
        v("text", text);
    }
};

// The visit's result. Counters, position and events are filled while it runs; content, final_video
// and arrows are set after the last frame, as is audio when no result came. The strings given in
// Fields are the names the values are written under, so changing one changes the JSON output.
struct PoiReport {
    int route_id = 0;
    int poi_id = 0;
    std::string poi;
    std::string type;
    std::string manager;
    std::string content;  // "placed", "failed", "none"
    double distance = 0.0;
    double angle = 0.0;
    std::vector<double> position;
    std::string audio;        // "none", "not started", "playing", "failed"
    std::string final_video;  // "none", "prepared", "failed"
    int tracking_found = 0;
    int tracking_lost = 0;
    std::string arrows;  // "hidden", "none shown", "left", "right"
    bool found = false;
    bool left_scene = false;
    std::string share;
    std::vector<PoiEvent> events;

    template <class V>
    void Fields(V& v) {
        v("route_id", route_id);
        v("poi_id", poi_id);
        v("poi", poi);
        v("type", type);
        v("manager", manager);
        v("content", content);
        v("distance", distance);
        v("angle", angle);
        v("position", position);
        v("audio", audio);
        v("final_video", final_video);
        v("tracking_found", tracking_found);
        v("tracking_lost", tracking_lost);
        v("arrows", arrows);
        v("found", found);
        v("left_scene", left_scene);
        v("share", share);
        v("events", events);
    }
};

// A missing object and one hidden by an inactive parent both count as not shown.
bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

// The container is asked first, so "none shown" means it is visible but neither arrow is. Left
// wins if both are.
std::string arrowsText(const PoiPlacement& p) {
    if (!shown(p.m_ArrowGuidanceContainer)) return "hidden";
    if (shown(p.m_LeftArrow)) return "left";
    if (shown(p.m_RightArrow)) return "right";
    return "none shown";
}

// False when the object or its Button is missing, or when the click itself returns false, so a
// caller can try again in a later frame.
bool clickButton(engine::Engine& engine, const std::string& name) {
    engine::GameObject* object = engine.find(name);
    auto* button = object ? object->getComponent<engine::Button>() : nullptr;
    return button && button->click();
}

}  // namespace

// Returns the exit status. A session that cannot be opened gives its own status; an undownloaded
// route, an unknown POI or a scene without placement gives failure before any report is printed.
int PoiVisit::run(const PoiVisitOptions& options) {
    int status = EXIT_OK;
    auto session = Commands::openedSession(&status);
    if (!session) return status;
    auto route = Commands::downloadedRoute(*session, options.routeId);
    if (!route) return EXIT_FAILURE_;
    // Points into the route's own list, so that list must not be rebuilt during the visit; the
    // local route pointer keeps the route itself alive.
    Routepoi* poi = nullptr;
    for (Routepoi& candidate : route->routepois) {
        if (candidate.id == options.poiId) poi = &candidate;
    }
    if (!poi) {
        fmt::print(stderr, "quon: POI {} is not one of route {}'s POIs\n", options.poiId, options.routeId);
        return EXIT_FAILURE_;
    }

    engine::Engine& engine = session->engine();
    // Selection and angle are set before the scene opens, so they are in force from its first
    // frame.
    session->container().SetSelectedRoute(route);
    route->setSelectedPoi(poi);
    CompassArrow::trackableAngleToHeading = options.angle;

    PoiReport report;
    report.route_id = options.routeId;
    report.poi_id = options.poiId;
    report.poi = poi->name;
    report.type = poi->visualAsset.visual_asset_type;
    report.angle = options.angle;
    // In metres, between the POI's own coordinates and those of its trackable, not from the
    // visitor.
    report.distance = GeoUtils::distanceInMeters(poi->latitude, poi->longitude, poi->trackable.latitude, poi->trackable.longitude);
    // Read by add through a reference, so the value set just before the scene opens becomes the
    // zero of the event times.
    double opened = 0.0;
    // Every event goes into the report; in text mode it is also printed at once. With JSON nothing
    // is printed here, so that standard output holds only the report.
    auto add = [&](std::string kind, std::string text) {
        PoiEvent e{engine.time().time - opened, std::move(kind), std::move(text)};
        if (!options.json) fmt::print("{:7.2f} s  {}: {}\n", e.time, e.kind, e.text);
        report.events.push_back(std::move(e));
    };

    // Tracking and leaving, as the scene's listeners hear them.
    engine::GameObject* watcher = engine.createGameObject("PoiWatcher");
    // Kept inactive until every listener has its Event, so none becomes active without one.
    watcher->setActive(false);
    using ToolkitListener = RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener;
    using ToolkitEvent = RerivavOveda::Utilities::SOArchitecture::Events::GameEvent;
    for (const bool found : {true, false}) {
        auto* listener = watcher->addComponent<ToolkitListener>();
        listener->Event = engine.resources().load<ToolkitEvent>(
            std::string(found ? ARFoundationScene::STATE_FOUND_EVENT : ARFoundationScene::STATE_LOST_EVENT));
        if (!listener->Event) {
            // When the event is not in the resources yet, one is made and added under its name, so
            // that a later load by that name can meet the same object this listener holds.
            listener->Event = std::make_shared<ToolkitEvent>(std::string(found ? ARFoundationScene::STATE_FOUND_EVENT
                                                                               : ARFoundationScene::STATE_LOST_EVENT));
            engine.resources().add(listener->Event->name(), listener->Event);
        }
        // found is copied because the loop variable ends with each pass, while the lambda is
        // called much later; the report and add are used by reference.
        listener->Response.addListener([&, found] {
            ++(found ? report.tracking_found : report.tracking_lost);
            add("tracking", found ? "found" : "lost");
        });
    }
    auto* popListener = watcher->addComponent<Generics::Events::GameEventListener>();
    popListener->Event = engine.resources().load<Generics::Events::GameEvent>(std::string(RootScene::POP_EVENT));
    // The event may come more than once; only the first is recorded.
    popListener->BoolResponse.addListener([&](bool) {
        if (report.left_scene) return;
        report.left_scene = true;
        add("left", "the scene is left");
    });
    watcher->setActive(true);

    // Switched before the start time is read and the scene opened, so all event times are on the
    // fixed clock.
    engine.useFixedClock(FRAME_SECONDS);
    opened = engine.time().time;
    if (!ScreenScene::open(*session, &ARFoundationScene::registerWith, ARFoundationScene::NAME)) return EXIT_FAILURE_;
    auto* placement = engine.findObjectOfType<PoiPlacement>();
    if (!placement) {
        fmt::print(stderr, "quon: the AR scene has no POI placement\n");
        return EXIT_FAILURE_;
    }
    auto* placeables = AREnabler::instance.get();
    report.manager = PoiPlacement::managerName(placeables);

    // Watch what the placement shows, frame by frame, and report each change once.
    std::optional<bool> content;
    // Each flag latches a change that is reported once, however many frames the state lasts.
    bool placed = false, audioSeen = false, finalSeen = false, foundSeen = false, tapped = false, finalPlaying = false;
    bool photoTaken = false, shared = false;
    // Starts with the word arrowsText gives for a hidden container, so a scene that begins without
    // arrows makes no event.
    std::string arrows = "hidden";
    double quietSince = engine.time().time;
    std::size_t seen = 0;
    const std::filesystem::path photo = engine.application().persistentDataPath() / PoiPlacement::SCREENSHOT_FILE;
    // Polled by stepUntil; true ends the visit. Each pass first records what changed, then judges
    // whether the scene is quiet, then does at most one of the visitor's actions.
    auto watch = [&] {
        const double now = engine.time().time;
        if (!placed && placement->m_Instance) {
            placed = true;
            const glm::vec3 at = placement->m_Instance->transform().position();
            report.position = {at.x, at.y, at.z};
            add("placed", fmt::format("{} at ({:.2f}, {:.2f}, {:.2f})", placement->m_Instance->name(), at.x, at.y, at.z));
        }
        // The result is empty until loading has ended, so empty, loaded and failed are three
        // different states here.
        if (!content && placement->contentResult()) {
            content = placement->contentResult();
            add("content", *content ? "loaded (POI_LOADED)" : "failed to load");
        }
        if (!audioSeen && placement->audioResult()) {
            audioSeen = true;
            report.audio = *placement->audioResult() ? "playing" : "failed";
            add("audio", report.audio + " " + poi->visualAsset.audio_url);
        }
        if (!finalSeen && placement->final_video_loaded) {
            finalSeen = true;
            add("final_video", "prepared " + poi->getVideoLocation().filename().string());
        }
        // Playing is told apart from prepared: a final video can be ready without ever being
        // started.
        if (!finalPlaying && placement->m_CameraPlaneVideoPlayer && placement->m_CameraPlaneVideoPlayer->isPlaying()) {
            finalPlaying = true;
            add("final_video", "playing");
        }
        // Unlike the latched changes, arrows are recorded each time they differ, so left, right,
        // left makes three events.
        if (const std::string a = arrowsText(*placement); a != arrows) {
            arrows = a;
            add("arrows", a);
        }
        if (!foundSeen && poi->wasFound) {
            foundSeen = true;
            report.found = true;
            add("found", "POI " + std::to_string(poi->id) + " is marked found");
        }
        // Compares the count with the last poll's, so events added by the listeners restart the
        // quiet time as well. With the last event noticed at 4.0 s, the scene counts as settled
        // once the clock is past 7.0 s.
        if (report.events.size() != seen) {
            seen = report.events.size();
            quietSince = now;
        }
        // A failed load settles too; only a load that has not ended keeps this false.
        const bool settled = content.has_value() && now - quietSince > QUIET_SECONDS;
        // The visitor's part: a tap on the content, or the selfie and its sharing.
        if (options.tap && !tapped && placed && settled && !report.left_scene) {
            // Set first so that the tap happens once. The event added below is counted at the next
            // poll and restarts the quiet time, which leaves the scene time to react.
            tapped = true;
            engine::Camera* camera = engine::Camera::main(engine);
            // Aims at the middle of the collider's bounds, as the content's own position may lie
            // outside its collider; without a collider that position has to do.
            auto* collider = placement->m_Instance ? placement->m_Instance->getComponentInChildren<engine::Collider>() : nullptr;
            const glm::vec3 target = collider ? collider->bounds().center : placement->m_Instance->transform().position();
            // Without a main camera the point is (-1, -1), outside the screen.
            const glm::vec3 screen = camera ? camera->worldToScreenPoint(target) : glm::vec3(-1.0f);
            add("tap", fmt::format("at ({:.0f}, {:.0f}) on {}", screen.x, screen.y, collider ? "its collider" : "the content (no collider)"));
            // Returning false right after lets the engine run a frame with this touch before the
            // next poll takes it away.
            engine::Input::of(engine).setTouches({engine::Touch{0, glm::vec2(screen.x, screen.y), engine::TouchPhase::Began}});
            return false;
        }
        // Clears the touch at the first poll after the tap, so the finger is down for one poll
        // only and does not begin a new touch each frame.
        if (tapped) engine::Input::of(engine).setTouches({});
        // Takes the click's own result, so a refused click is tried again in the next frame the
        // button is shown.
        if (options.selfie && !photoTaken && settled && shown(placement->m_SelfieButton)) {
            photoTaken = clickButton(engine, "SelfieButton");
            return false;
        }
        // The overlay buttons are the sign that the photo step is over, so the file is copied only
        // once they show.
        if (options.selfie && photoTaken && !shared && shown(placement->m_SelfieOverlayButtons)) {
            shared = true;
            std::error_code ec;
            // With the error code the copy does not throw; a failure is told in the event and
            // sharing still goes ahead.
            std::filesystem::copy_file(photo, *options.selfie, std::filesystem::copy_options::overwrite_existing, ec);
            add("photo", ec ? "could not be copied: " + ec.message() : "copied to " + options.selfie->string());
            clickButton(engine, "ShareButton");
            // Read after the share button's click, so the last line is the newest entry of the
            // file.
            if (auto lines = engine::FileSystem::readText(platform::ShareDialog::sharesFile(engine))) {
                std::string last = *lines;
                while (!last.empty() && last.back() == '\n') last.pop_back();
                // Takes what follows the last newline, or the whole text when there is none: lines
                // A and B give B, a single line A gives A. The trailing newlines had to go first,
                // or the result would be empty.
                report.share = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
                add("share", report.share);
            }
            return false;
        }
        // A settled scene stays open while a requested tap or selfie is still to come, for
        // instance while the selfie button is hidden; the frame limit then ends it. Leaving the
        // scene ends the visit at once.
        const bool waitingForVisitor = (options.tap && !tapped) || (options.selfie && !shared);
        return report.left_scene || (settled && !waitingForVisitor);
    };
    engine.stepUntil(watch, static_cast<int>(LONGEST_SECONDS / FRAME_SECONDS));

    // No result by the end, as when the time ran out, is "none" and not "failed".
    report.content = !content ? "none" : (*content ? "placed" : "failed");
    // Still empty when no audio result came: the POI's URL then tells "none" from "not started".
    if (report.audio.empty()) report.audio = poi->visualAsset.audio_url.empty() ? "none" : "not started";
    report.final_video = !placement->final_video_present ? "none" : (placement->final_video_loaded ? "prepared" : "failed");
    report.arrows = arrows;
    if (options.json) {
        fmt::print("{}\n", engine::JsonUtility::ToJson(report, true));
    } else {
        fmt::print("POI {} \"{}\" ({}) of route {}\n", report.poi_id, report.poi, report.type, report.route_id);
        fmt::print("Manager: {}\n", report.manager);
        fmt::print("Content: {}\n", report.content);
        fmt::print("Distance: {:.1f} m, angle {:.1f} degrees\n", report.distance, report.angle);
        fmt::print("Audio: {}\n", report.audio);
        fmt::print("Final video: {}\n", report.final_video);
        fmt::print("Tracking: found {}, lost {}\n", report.tracking_found, report.tracking_lost);
        fmt::print("Arrows: {}\n", report.arrows);
        fmt::print("Found: {}\n", report.found ? "yes" : "no");
        fmt::print("Scene left: {}\n", report.left_scene ? "yes" : "no");
    }
    // A requested selfie that was not taken fails the command even if the content loaded; the
    // report has been printed by then.
    if (options.selfie && !shared) {
        fmt::print(stderr, "quon: POI {} took no selfie (it is not the hunt's selfie POI, or its button never showed)\n", options.poiId);
        return EXIT_FAILURE_;
    }
    // An empty optional does not equal true, so content without a result fails just like content
    // that failed.
    return content == true ? EXIT_OK : EXIT_FAILURE_;
}

}  // namespace quoncli
