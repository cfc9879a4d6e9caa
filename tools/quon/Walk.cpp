/*
 * Replays a recorded track through the compass screen and reports what a walker would see. Once
 * the track, the session and the route are ready, listeners on the popup presenter, the
 * application, the push event and the location device turn what happens into WalkEvent records,
 * which one lambda stamps, prints and stores. The route's start event must come before the fix
 * listener is registered, and the clock must be chosen before the track is played. The engine then
 * runs until the track has ended and things are quiet, or a limit is reached.
 */
#include "tools/quon/Walk.h"

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/map/CompassArrow.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/CompassPanel.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/GeoUtils.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/device/Compass.h"
#include "engine/device/OrientationSensor.h"
#include "engine/json/JsonUtility.h"
#include "platform/map/GpxReader.h"
#include "platform/map/LocationProviders.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

namespace {

// One thing the walker saw, in the order it happened; the fields a kind does not use stay
// at their defaults.
struct WalkEvent {
    double time = 0.0;  // seconds into the walk
    std::string kind;   // "fix", "trigger", "popup", "url", "push"
    std::string target;
    double distance = 0.0;
    double arrow = 0.0;
    int navpoint = 0;
    int route_poi_id = 0;
    std::string poi;
    std::string text;
    std::string answer;
    std::string url;
    std::string scene;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("kind", kind);
        v("target", target);
        v("distance", distance);
        v("arrow", arrow);
        v("navpoint", navpoint);
        v("route_poi_id", route_poi_id);
        v("poi", poi);
        v("text", text);
        v("answer", answer);
        v("url", url);
        v("scene", scene);
    }
};

struct WalkReport {
    int route_id = 0;
    std::vector<WalkEvent> events;
    int pois_triggered = 0;

    template <class V>
    void Fields(V& v) {
        v("route_id", route_id);
        v("events", events);
        v("pois_triggered", pois_triggered);
    }
};

// Text mode's line for an event, written as it happens; an empty target on a fix means the compass
// had none, and an empty poi on a trigger means no named POI matched.
void print(const WalkEvent& e) {
    const std::string at = fmt::format("{:7.1f} s  ", e.time);
    if (e.kind == "fix") {
        if (e.target.empty()) {
            fmt::print("{}no target\n", at);
        } else {
            fmt::print("{}{}: {:.1f} m, arrow {:.1f} degrees\n", at, e.target, e.distance, e.arrow);
        }
    } else if (e.kind == "trigger") {
        if (e.poi.empty()) {
            fmt::print("{}reached {} (navigation point {}): no POI {}\n", at, e.target, e.navpoint, e.route_poi_id);
        } else {
            fmt::print("{}reached {} (navigation point {}): POI {} \"{}\"\n", at, e.target, e.navpoint, e.route_poi_id, e.poi);
        }
    } else if (e.kind == "popup") {
        fmt::print("{}popup \"{}\": {}\n", at, e.text, e.answer);
    } else if (e.kind == "url") {
        fmt::print("{}opens {}\n", at, e.url);
    } else if (e.kind == "push") {
        fmt::print("{}pushes scene {}\n", at, e.scene);
    }
}

}  // namespace

int Walk::run(const WalkOptions& options) {
    std::string error;
    // Read before the session is opened, so a bad track ends the command without running the
    // start-up.
    const auto track = platform::GpxReader::readFile(options.track, &error);
    if (!track) {
        fmt::print(stderr, "quon: the track {} cannot be walked: {}\n", options.track.string(), error);
        return EXIT_FAILURE_;
    }
    int status = EXIT_OK;
    auto session = Commands::openedSession(&status);
    if (!session) return status;
    auto route = Commands::downloadedRoute(*session, options.routeId);
    if (!route) return EXIT_FAILURE_;

    engine::Engine& engine = session->engine();
    session->presenter().assumeYes = options.yes;
    session->container().SetSelectedRoute(route);
    CompassArrow* arrow = CompassPanel::build(engine);
    auto& compass = engine::Compass::device();
    if (options.heading) {
        compass.setHeading(*options.heading);
    } else {
        compass.followTravel();
    }
    auto& orientation = engine::OrientationSensor::device();
    orientation.setOrientation(engine::DeviceOrientation::Portrait);

    WalkReport report;
    report.route_id = options.routeId;
    double walkStart = 0.0;
    // Each event passes through here. The lambda takes its own copy, sets the time relative to
    // walkStart, which is captured by reference and so follows its later assignment, and prints
    // only in text mode: with --json standard output is kept for the final document.
    auto add = [&](WalkEvent e) {
        e.time = engine.time().time - walkStart;
        if (!options.json) print(e);
        report.events.push_back(std::move(e));
    };
    session->presenter().onAnswered = [&](const std::string& text, const std::string& answer) {
        add(WalkEvent{.kind = "popup", .text = text, .answer = answer});
    };
    engine.application().urlOpened.addListener([&](const std::string& url) { add(WalkEvent{.kind = "url", .url = url}); });
    bool turned = false;
    engine::GameObject* watcher = engine.createGameObject("WalkWatcher");
    // Inactive while the listener gets its event and its handler, so that it comes to life only
    // with both in place.
    watcher->setActive(false);
    auto* pushListener = watcher->addComponent<Generics::Events::GameEventListener>();
    pushListener->Event = arrow->OnPush;
    pushListener->StringResponse.addListener([&](const std::string& scene) {
        add(WalkEvent{.kind = "push", .scene = scene});
        // The walker holds the phone upright again once the scene is up.
        orientation.setOrientation(engine::DeviceOrientation::Portrait);
        turned = false;
    });
    watcher->setActive(true);

    engine.resources().load<Generics::Events::GameEvent>(std::string(CompassPanel::ROUTE_START_EVENT))->Raise();
    if (!arrow->wasEnabled) {
        fmt::print(stderr, "quon: route {} is no treasure hunt; the compass does not guide it\n", options.routeId);
        return EXIT_FAILURE_;
    }
    // Registered after the compass's own subscription, so each fix is seen as the compass
    // left it.
    auto& device = platform::LocationProviders::device();
    // Taken after the start event, so the first fix is compared with the target the compass began
    // with.
    std::optional<Navpoint> before = arrow->currentTarget;
    device.onLocationUpdated().addListener([&](const platform::Location& fix) {
        // The compass moves on by itself when a point is reached, so a changed or vanished target
        // means the earlier one was reached: going from id 3 to id 4 records a trigger for 3.
        // Without an earlier target there is nothing to record.
        if (before && (!arrow->currentTarget || arrow->currentTarget->id != before->id)) {
            WalkEvent reached{.kind = "trigger", .target = before->title, .navpoint = before->id, .route_poi_id = before->route_poi_id};
            for (const Routepoi& poi : route->routepois) {
                if (poi.id == before->route_poi_id) reached.poi = poi.name;
            }
            // A point whose POI is not in the route, or has no name, is still recorded but not
            // counted.
            if (!reached.poi.empty()) ++report.pois_triggered;
            add(reached);
        }
        before = arrow->currentTarget;
        WalkEvent seen{.kind = "fix"};
        if (const auto& target = arrow->currentTarget) {
            seen.target = target->title;
            seen.distance = GeoUtils::distanceInMeters(fix.latitudeLongitude.x, fix.latitudeLongitude.y, target->latitude,
                                                       target->longitude);
            seen.arrow = arrow->angleToHeading;
        }
        add(seen);
    });

    // The step of a thirtieth of a second must match the 30 frames per second that turn the limit
    // into a step count below: a track ending at 600 s has a limit of 660 s, so at most 19800
    // steps.
    if (!options.realtime) engine.useFixedClock(1.0 / 30.0);
    walkStart = engine.time().time;
    device.playTrack(*track);
    const double length = track->back().time;
    // The walk ends when the track has played and nothing more is waiting: a found POI's
    // push comes at most a few seconds after the walker turned the phone.
    double quietSince = walkStart;
    std::size_t seenEvents = 0;
    // Asked again and again as the engine runs. A new event restarts the quiet time: if the last
    // one is noticed at 118 s and the track has ended, the walk is over once the clock passes 123
    // s.
    auto done = [&] {
        const double now = engine.time().time;
        if (report.events.size() != seenEvents) {
            seenEvents = report.events.size();
            quietSince = now;
        }
        // The walker turns the phone a second after being asked to.
        if (arrow->DeviceOrientationPanel && arrow->DeviceOrientationPanel->activeInHierarchy() && !turned) {
            orientation.playScript({{1.0, engine::DeviceOrientation::LandscapeLeft}});
            // Keeps the script from being started again on each call while the panel is up; the
            // push listener clears the flag for the next POI.
            turned = true;
        }
        return !device.isPlayingTrack() && now - quietSince > 5.0;
    };
    const double limit = length + 60.0;
    if (options.realtime) {
        engine.runUntil(done, limit);
    } else {
        engine.stepUntil(done, static_cast<int>(limit * 30.0));
    }
    // Raised before the report is printed, so an event it sets off would still be in the JSON.
    engine.resources().load<Generics::Events::GameEvent>(std::string(CompassPanel::ROUTE_STOP_EVENT))->Raise();

    if (options.json) {
        fmt::print("{}\n", engine::JsonUtility::ToJson(report, true));
    } else {
        fmt::print("POIs triggered: {}\n", report.pois_triggered);
    }
    return EXIT_OK;
}

}  // namespace quoncli
