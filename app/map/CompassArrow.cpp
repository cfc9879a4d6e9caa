/*
 * Guides a visitor through a treasure hunt, pointing a needle at one navigation point after
 * another. OnRouteStart sets up the sensors, three repeating timers and a location listener, and
 * queues the route's points by position. The timers smooth the compass readings and turn the
 * needle; each location fix decides whether the current point is reached, which plays a sound,
 * offers the camera scene and moves on to the next point. Timers and fixes meet in currentTarget,
 * currentAverage and lastKnownLocation. OnRouteStop and onDestroy both end the navigation through
 * endNavigation.
 */
#include "app/map/CompassArrow.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/gtc/quaternion.hpp>

#include "app/route/records/RouteObject.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GeoUtils.h"
#include "app/shared/PopupController.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/StringExtensions.h"
#include "app/shared/WebMapUrls.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/device/Compass.h"
#include "engine/device/LocationService.h"
#include "engine/device/OrientationSensor.h"
#include "engine/settings/Settings.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"

// Static, so these values are shared by all instances and outlast a route. Until the first fix of
// a new navigation arrives, the needle is computed from the location left here.
platform::Location CompassArrow::lastKnownLocation;
float CompassArrow::trackableAngleToHeading = 0.0f;
float CompassArrow::currentAverage = 0.0f;
float CompassArrow::currentMagnitudeAverage = 0.0f;

namespace {

glm::quat aboutScreenAxis(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)); }

// The normalised linear interpolation, along the shorter way round.
glm::quat nlerp(glm::quat from, glm::quat to, float t) {
    // The last step of a turn usually overshoots 1, so the clamp makes it end exactly on the
    // target pose.
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative avoids the long way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

float mean(const std::deque<float>& values) {
    return values.empty() ? 0.0f : std::accumulate(values.begin(), values.end(), 0.0f) / static_cast<float>(values.size());
}

}  // namespace

// Gives the direction to the target as seen from the smoothed heading, so it depends on
// currentAverage as well as on its arguments. With a bearing of 30 and an average heading of 50
// the difference is -20; fmod keeps the sign, so 360 is added and the result is 340.
float CompassArrow::updateAngleToHeading(double originLat, double originLong, double lat, double lng) {
    float r = static_cast<float>(GeoUtils::getRelativeBearing(originLat, originLong, lat, lng)) - currentAverage;
    r = std::fmod(r, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r;
}

// Near north the readings jump between 359 and 0, and a plain mean of 350 and 10 would point south
// at 180. So when the newest reading lies within 45 degrees of north, only the readings on its
// side count: with 350, 10 and a newest 340, the mean is that of 350 and 340, which is 345.
// Between 45 and 315 all readings count. sampleHeading queues the newest reading first, so there
// is at least one to average.
float CompassArrow::averageHeading(const std::deque<float>& headings, float newest) {
    std::deque<float> counted;
    if (newest > 315.0f) {
        std::copy_if(headings.begin(), headings.end(), std::back_inserter(counted), [](float h) { return h > 315.0f; });
    } else if (newest < 45.0f) {
        std::copy_if(headings.begin(), headings.end(), std::back_inserter(counted), [](float h) { return h < 45.0f; });
    } else {
        counted = headings;
    }
    return mean(counted);
}

void CompassArrow::start() {
    source = getComponent<engine::AudioSource>();
    auto& sensor = engine::OrientationSensor::device();
    sensor.autorotateToLandscapeLeft = false;
    sensor.autorotateToLandscapeRight = false;
    sensor.autorotateToPortrait = false;
    sensor.autorotateToPortraitUpsideDown = false;
}

void CompassArrow::onDestroy() {
    // The provider outlives the screen; it must not call a destroyed component.
    if (wasEnabled) endNavigation();
}

bool CompassArrow::isTestAccount() const {
    const std::string address = engine::Settings::shared().getOr(TEST_ACCOUNT_SETTING, "");
    // An unset or empty setting matches nobody, not even a user whose email is empty.
    return !address.empty() && container && container->u && container->u->email == address;
}

void CompassArrow::showDebugReadouts(bool shown) {
    for (const auto& text : {statusText, distanceText, headingText, magnitudeText, mapboxHeading}) {
        if (text) text->gameObject()->setActive(shown);
    }
    if (debugNeedle) debugNeedle->setActive(shown);
}

void CompassArrow::checkEditorValues() {
    // The rates are divisors of the timer periods, and a count of 0 would make the samplers pop
    // from an empty queue. The correction is written back to the members, so it must run before
    // the timers are set up.
    for (int* value : {&sampleRate, &magnitudeSampleRate, &headingUpdateRate, &sampleCount, &magnitudeSampleCount}) {
        if (*value >= 1) continue;
        engine::Log::warning(std::string(LOG_TAG) + "Sample rates and counts must be at least 1; " + std::to_string(*value) +
                                 " is taken as 1",
                             this);
        *value = 1;
    }
}

void CompassArrow::OnRouteStart() {
    std::shared_ptr<RouteObject> route = container ? container->selectedRoute : nullptr;
    if (!route) {
        engine::Log::warning(std::string(LOG_TAG) + "Route start without a selected route", this);
        return;
    }
    // One navigation at a time: a second start would run every timer and the location
    // subscription twice.
    if (wasEnabled) OnRouteStop();
    if (TreasureHuntPanel) TreasureHuntPanel->setActive(route->route.is_treasure_hunt);
    // Other routes stop here with the panel hidden, before any sensor, timer or listener is
    // started.
    if (!route->route.is_treasure_hunt) return;

    // Holds the route for the whole walk, so a change of the container's selection does not take
    // it away.
    navigatedRoute_ = route;
    warnedForNavs.clear();
    showDebugReadouts(isTestAccount());

    // Marks that there is something to undo: OnRouteStop and onDestroy do nothing while this is
    // false.
    wasEnabled = true;
    auto& location = engine::LocationService::device();
    if (location.status() != engine::LocationServiceStatus::Running) location.start();
    engine::Compass::device().setEnabled(true);

    checkEditorValues();
    // The period is the inverse of the rate: 20 samples a second give 0.05 seconds. The needle
    // timer starts a second later than the samplers, so headings have been gathered by its first
    // turn.
    invokeRepeating([this] { sampleHeading(); }, 0.0f, 1.0f / static_cast<float>(sampleRate));
    invokeRepeating([this] { sampleMagnitude(); }, 0.0f, 1.0f / static_cast<float>(magnitudeSampleRate));
    invokeRepeating([this] { updateNeedle(); }, 1.0f, 1.0f / static_cast<float>(headingUpdateRate));

    headingQueue.clear();
    magnitudeQueue.clear();
    status = location.status();
    // The provider is kept because endNavigation has to remove the listener from the same one.
    _locationProvider = &platform::LocationProviders::defaultProvider();
    locationListener_ =
        _locationProvider->onLocationUpdated().addListener([this](const platform::Location& fix) { OnLocationUpdated(fix); });

    applyDialImages(*route);

    navPoiQueue.clear();
    // Sorts a copy, which leaves the route's own order alone; points with equal positions keep
    // their order in the record.
    std::vector<Navpoint> ordered = route->navigation_points;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Navpoint& a, const Navpoint& b) { return a.position < b.position; });
    navPoiQueue.assign(ordered.begin(), ordered.end());
    Dequeue();
}

// A route's own dial counts only if it brings an arrow. Without one, all layers show the defaults,
// even when the route has other dial pictures.
void CompassArrow::applyDialImages(const RouteObject& route) {
    auto show = [this](const engine::Ref<engine::RawImage>& image, CompassImageType type, const RouteObject& r) {
        if (image) RawImageExtensions::LoadImage(image.get(), r.getLocationForCompassImageType(type).string(), true, this);
    };
    if (route.hasCompassImageType(CompassImageType::CompassArrow)) {
        if (route.hasCompassImageType(CompassImageType::Background)) {
            show(Background, CompassImageType::Background, route);
        } else if (Background) {
            // A missing background falls back to the default picture, whereas a missing compass
            // background or overlay is switched off below, so that no default layer mixes with the
            // route's own dial.
            Background->setTexture(defaultBackgroundTexture);
        }
        if (CompassBackground) CompassBackground->setEnabled(route.hasCompassImageType(CompassImageType::CompassBackground));
        show(CompassBackground, CompassImageType::CompassBackground, route);
        show(Arrow, CompassImageType::CompassArrow, route);
        if (CompassOverlay) CompassOverlay->setEnabled(route.hasCompassImageType(CompassImageType::CompassOverlay));
        show(CompassOverlay, CompassImageType::CompassOverlay, route);
        return;
    }
    // Switched on again because an earlier route with its own dial may have turned these layers
    // off.
    if (CompassBackground) CompassBackground->setEnabled(true);
    if (CompassOverlay) CompassOverlay->setEnabled(true);
    if (Background) Background->setTexture(defaultBackgroundTexture);
    if (CompassBackground) CompassBackground->setTexture(defaultCompassBackground);
    if (Arrow) Arrow->setTexture(defaultCompassArrow);
    if (CompassOverlay) CompassOverlay->setTexture(defaultCompassOverlay);
}

// Moves to the next point. After the last one currentTarget is empty, which is how updateNeedle
// and OnLocationUpdated know that there is nothing left to aim at.
void CompassArrow::Dequeue() {
    if (navPoiQueue.empty()) {
        currentTarget.reset();
        return;
    }
    currentTarget = navPoiQueue.front();
    navPoiQueue.pop_front();
    if (statusText) statusText->setText(currentTarget->title);
}

void CompassArrow::sampleHeading() {
    // Dropping the oldest before adding keeps the queue at sampleCount or fewer: with a count of
    // 5, the sixth reading pushes out the first.
    if (static_cast<int>(headingQueue.size()) >= sampleCount) headingQueue.pop_front();
    const float h = engine::Compass::device().trueHeading();
    headingQueue.push_back(h);
    currentAverage = averageHeading(headingQueue, h);
    if (headingText) headingText->setText("Heading: " + std::to_string(static_cast<int>(std::floor(currentAverage))));
}

void CompassArrow::sampleMagnitude() {
    if (static_cast<int>(magnitudeQueue.size()) >= magnitudeSampleCount) magnitudeQueue.pop_front();
    magnitudeQueue.push_back(glm::length(engine::Compass::device().rawVector()));
    // Field strengths do not wrap round as angles do, so a plain mean is enough.
    currentMagnitudeAverage = mean(magnitudeQueue);
    if (magnitudeText) {
        magnitudeText->setText("Magnitude: " + std::to_string(static_cast<int>(std::floor(currentMagnitudeAverage))));
    }
}

void CompassArrow::updateNeedle() {
    // A turn still under way is stopped first, or two routines would write the same rotation each
    // frame.
    if (debugRoutine) stopRoutine(debugRoutine);
    if (needleLerpRoutine) stopRoutine(needleLerpRoutine);
    debugRoutine = {};
    needleLerpRoutine = {};
    if (currentTarget) {
        const auto& here = lastKnownLocation.latitudeLongitude;
        // Computed anew from the last fix, so the needle follows a turning phone between two
        // location updates. Without a target the last angle stays.
        angleToHeading = updateAngleToHeading(here.x, here.y, currentTarget->latitude, currentTarget->longitude);
    }
    // One timer period, so a turn ends about when the next one begins and the needle moves without
    // pauses.
    const float duration = 1.0f / static_cast<float>(headingUpdateRate);
    if (debugNeedle) {
        debugRoutine = startRoutine(
            rotate(debugNeedle, debugNeedle->transform().localRotation(), aboutScreenAxis(currentAverage), duration));
    }
    if (needle) {
        // The angle is negated for the screen axis: a target at 340 gives -340, the same pose as
        // 20.
        needleLerpRoutine =
            startRoutine(rotate(needle, needle->transform().localRotation(), aboutScreenAxis(-angleToHeading), duration));
    }
    lastLerpedAverage = currentAverage;
}

engine::Routine CompassArrow::rotate(engine::Ref<engine::GameObject> target, glm::quat from, glm::quat to, float duration) {
    float progress = 0.0f;
    for (;;) {
        // Progress runs from 0 to 1 over the duration whatever the frame rate: with 0.5 seconds
        // and frames of 0.1, each frame adds 0.2. The pose is always blended from the starting
        // one, not from the last frame's, so progress is the true share of the way.
        progress += engine().time().deltaTime / duration;
        // Tested again each round, since the object may be destroyed while the routine waits for
        // the end of the frame.
        if (!target) co_return;
        target->transform().setLocalRotation(nlerp(from, to, progress));
        co_await engine::EndOfFrame{};
        if (progress >= 1.0f) co_return;
    }
}

void CompassArrow::OnLocationUpdated(const platform::Location& location) {
    lastKnownLocation = location;
    if (!currentTarget) return;
    // A copy, because triggerNav replaces currentTarget while the point is still needed below.
    const Navpoint target = *currentTarget;
    const auto& here = location.latitudeLongitude;
    const float d = GeoUtils::distanceInMeters(here.x, here.y, target.latitude, target.longitude);
    // Arrival is tested first, so a point that has been reached never raises the out-of-bounds
    // question. Otherwise a walker at or beyond the point's radius is asked, once per point in a
    // navigation: with a radius of 200, a fix 250 metres away offers to open the map. OnRouteStart
    // empties the list of points already asked about.
    if (d <= TRIGGER_DISTANCE) {
        triggerNav();
        engine::Log::warning("Trigger: " + engine::Culture::current().formatNumber(d), this);
    } else if (d >= static_cast<float>(target.radius) &&
               std::find(warnedForNavs.begin(), warnedForNavs.end(), target.id) == warnedForNavs.end()) {
        warnedForNavs.push_back(target.id);
        // The answer may come after the walk has moved on: it is about the point shown now.
        engine::Application* application = &engine().application();
        PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel,
                                               platform::Localization::translate("treasure_out_of_bounds"),
                                               [application, target](bool confirmed) {
                                                   if (confirmed) application->openURL(WebMapUrls::search(target.latitude, target.longitude));
                                               });
    }
    if (distanceText) {
        distanceText->setText("Distance: " + engine::Culture::current().formatNumber(static_cast<double>(d)) + " meters");
    }
    // Tested again because triggerNav may have moved to the next point or emptied the target; the
    // angle then belongs to the new point.
    if (currentTarget) angleToHeading = updateAngleToHeading(here.x, here.y, currentTarget->latitude, currentTarget->longitude);
}

// Handles arrival at the current point: finds its POI, selects it on the route, picks the scene
// and offers the camera. The walk moves on with Dequeue in either case, whether the POI is found
// or not.
void CompassArrow::triggerNav() {
    if (!currentTarget) {
        engine::Log::warning(std::string(LOG_TAG) + "No navigation point to trigger", this);
        return;
    }
    if (source) source->play();
    const Navpoint target = *currentTarget;
    // Points into the route's own list, not at a copy, since the route is handed this very record
    // as its selected POI.
    Routepoi* poi = nullptr;
    if (navigatedRoute_) {
        for (Routepoi& candidate : navigatedRoute_->routepois) {
            if (candidate.id == target.route_poi_id) {
                poi = &candidate;
                break;
            }
        }
    }
    if (!poi) {
        engine::Log::info("No route_poi id or not found", this);
        engine::Log::info(std::to_string(target.route_poi_id), this);
        Dequeue();
        return;
    }
    // The direction from the POI to its trackable, relative to the heading at this moment; it is
    // not updated as the phone turns.
    trackableAngleToHeading = updateAngleToHeading(poi->latitude, poi->longitude, poi->trackable.latitude, poi->trackable.longitude);
    navigatedRoute_->setSelectedPoi(poi);
    // The AR scene is the default. A texture asset takes the panorama, and so does a trackable
    // less than a metre from its POI.
    std::string scene = SCENE_AR;
    if (poi->visualAsset.visual_asset_type == TEXTURE_ASSET_TYPE) {
        scene = SCENE_PANORAMA;
    } else if (GeoUtils::distanceInMeters(poi->latitude, poi->longitude, poi->trackable.latitude, poi->trackable.longitude) < 1.0f) {
        engine::Log::warning("Distance tiny, assuming texture", this);
        scene = SCENE_PANORAMA;
    }
    engine::Ref<CompassArrow> self(this);
    PopupController::populateDismiss(PopupType::MessageDismissable,
                                     StringExtensions::StripHtml(platform::Localization::translate("treasure_found")),
                                     platform::Localization::translate("open_camera"), [self, scene] {
                                         // The popup may be dismissed long after it opened, when
                                         // this component is gone or inactive; the scene is then
                                         // not opened.
                                         if (self && self->isActiveAndEnabled()) {
                                             self->startRoutine(self->pushOnRotate(engine::DeviceOrientation::LandscapeLeft,
                                                                                   self->DeviceOrientationPanel, scene));
                                         }
                                     });
    // Does not wait for the popup: the next point is already the target while the message is open.
    Dequeue();
}

// Waits for the phone to be held in the desired orientation, then raises the scene event. On
// Android the panel is shown and the sensor read again each frame until it matches; elsewhere a
// three-second pause takes the place of the turn.
engine::Routine CompassArrow::pushOnRotate(engine::DeviceOrientation desired, engine::Ref<engine::GameObject> panel, std::string scene) {
    auto& sensor = engine::OrientationSensor::device();
    for (;;) {
        // Tested before the panel is shown, so a phone already held the right way opens the scene
        // without the prompt.
        if (sensor.orientation() == desired) {
            if (OnPush) OnPush->RaiseWithString(scene);
            if (panel) panel->setActive(false);
            co_return;
        }
        if (panel && !panel->activeSelf()) panel->setActive(true);
        if (engine().application().platform() != engine::RuntimePlatform::Android) {
            // The editor and iOS have no way to turn: the push comes after a pause.
            co_await engine::WaitSeconds{3.0};
            if (OnPush) OnPush->RaiseWithString(scene);
            if (panel) panel->setActive(false);
            co_return;
        }
        co_await engine::EndOfFrame{};
        engine::Log::info(engine::deviceOrientationName(sensor.orientation()) + " isn't " + engine::deviceOrientationName(desired), this);
    }
}

void CompassArrow::OnRouteStop() {
    if (!wasEnabled) return;
    if (!container || !container->selectedRoute) {
        // Only a warning: the teardown goes on, as it works with navigatedRoute_ and not with the
        // container's selection.
        engine::Log::warning(std::string(LOG_TAG) + "Route stop without a selected route", this);
    }
    // Comes before the panel is hidden, because it stops a waiting pushOnRotate, which would
    // otherwise show the panel again.
    endNavigation();
    if (DeviceOrientationPanel) DeviceOrientationPanel->setActive(false);
    engine::Compass::device().setEnabled(false);
    if (navigatedRoute_) navigatedRoute_->Reset();
    navigatedRoute_.reset();
    // A layer that showed a route's own picture gets its default back, so nothing keeps a
    // released texture.
    const std::pair<engine::Ref<engine::RawImage>, std::shared_ptr<engine::Texture>> layers[] = {
        {Background, defaultBackgroundTexture},
        {CompassBackground, defaultCompassBackground},
        {Arrow, defaultCompassArrow},
        {CompassOverlay, defaultCompassOverlay},
    };
    for (const auto& [image, fallback] : layers) {
        if (image && image->texture() != fallback) image->setTexture(fallback);
    }
}

// The part of the teardown that onDestroy shares with OnRouteStop: timers, routines and the
// location listener. Compass, route and pictures are left to OnRouteStop. The listener id is set
// to 0, meaning none, so a repeated call does not remove it twice.
void CompassArrow::endNavigation() {
    wasEnabled = false;
    cancelInvoke();
    stopAllRoutines();
    needleLerpRoutine = {};
    debugRoutine = {};
    if (_locationProvider && locationListener_) _locationProvider->onLocationUpdated().removeListener(locationListener_);
    locationListener_ = 0;
}
