#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/route/records/Navpoint.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/device/DeviceOrientation.h"
#include "engine/device/LocationServiceStatus.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/ILocationProvider.h"
#include "platform/map/Location.h"

class QuonContainer;
class RouteObject;
namespace Generics::Events {
class GameEvent;
}

// The navigation screen of a treasure-hunt route: walks the route's navigation points in
// order, points the needle from the user's position to the current one, smooths the
// compass, triggers the point's POI within 10 metres, warns once per point when the user is
// beyond its radius, and pushes the found POI's camera scene once the phone is turned to
// landscape.
class CompassArrow : public engine::ComponentOf<CompassArrow> {
public:
    static constexpr const char* LOG_TAG = "[CompassArrow] ";
    // The e-mail address of the account that sees the debug read-outs; no built-in value,
    // and an empty one matches nobody.
    static constexpr const char* TEST_ACCOUNT_SETTING = "compass.test_account_email";
    static constexpr double TRIGGER_DISTANCE = 10.0;
    static constexpr const char* SCENE_AR = "ARFoundation";
    static constexpr const char* SCENE_PANORAMA = "360Texture";
    static constexpr const char* TEXTURE_ASSET_TYPE = "360_texture";

    engine::Ref<engine::GameObject> TreasureHuntPanel;
    engine::Ref<engine::GameObject> DeviceOrientationPanel;
    engine::LocationServiceStatus status = engine::LocationServiceStatus::Stopped;
    platform::ILocationProvider* _locationProvider = nullptr;
    engine::Ref<engine::AudioSource> source;
    static platform::Location lastKnownLocation;
    // Copies of the route's points: the route's cached check empties and refills its lists.
    std::deque<Navpoint> navPoiQueue;
    std::optional<Navpoint> currentTarget;
    float angleToHeading = 0.0f;
    static float trackableAngleToHeading;
    static float currentAverage;
    static float currentMagnitudeAverage;
    float lastLerpedAverage = 0.0f;
    std::deque<float> headingQueue;
    std::deque<float> magnitudeQueue;
    std::shared_ptr<QuonContainer> container;
    std::shared_ptr<Generics::Events::GameEvent> OnPush;
    engine::RoutineHandle needleLerpRoutine;
    engine::RoutineHandle debugRoutine;
    engine::Ref<engine::RawImage> Background;
    engine::Ref<engine::RawImage> CompassBackground;
    engine::Ref<engine::RawImage> Arrow;
    engine::Ref<engine::RawImage> CompassOverlay;
    std::shared_ptr<engine::Texture> defaultBackgroundTexture;
    std::shared_ptr<engine::Texture> defaultCompassBackground;
    std::shared_ptr<engine::Texture> defaultCompassArrow;
    std::shared_ptr<engine::Texture> defaultCompassOverlay;
    engine::Ref<engine::GameObject> needle;
    engine::Ref<engine::GameObject> debugNeedle;
    int sampleRate = 10;
    int magnitudeSampleRate = 10;
    int headingUpdateRate = 4;
    int sampleCount = 10;
    int magnitudeSampleCount = 10;
    engine::Ref<engine::TextLabel> headingText;
    engine::Ref<engine::TextLabel> statusText;
    engine::Ref<engine::TextLabel> distanceText;
    engine::Ref<engine::TextLabel> magnitudeText;
    engine::Ref<engine::TextLabel> mapboxHeading;
    bool wasEnabled = false;
    std::vector<int> warnedForNavs;

    // Bound to the route start and stop events. Without a selected route both log and do
    // nothing; a start while navigating ends that navigation first.
    void OnRouteStart();
    void OnRouteStop();
    // The target is reached: its POI is selected and the found popup shown. Without a
    // target it logs and does nothing.
    void triggerNav();
    void Dequeue();
    void OnLocationUpdated(const platform::Location& location);

    // Bearing from the origin to the point minus the smoothed heading, in [0, 360).
    static float updateAngleToHeading(double originLat, double originLong, double lat, double lng);
    // The mean of the heading window the newest heading h belongs to: near north only the
    // values on h's side of 0 count.
    static float averageHeading(const std::deque<float>& headings, float newest);

    // The sampling and needle ticks the timers run; public for the screen's tests.
    void sampleHeading();
    void sampleMagnitude();
    void updateNeedle();

protected:
    void start() override;
    void onDestroy() override;

private:
    bool isTestAccount() const;
    void showDebugReadouts(bool shown);
    void applyDialImages(const RouteObject& route);
    void endNavigation();
    // Rates and counts the editor left below 1 are taken as 1 (a 1/0 interval, a window
    // that could never hold a value).
    void checkEditorValues();
    engine::Routine rotate(engine::Ref<engine::GameObject> target, glm::quat from, glm::quat to, float duration);
    engine::Routine pushOnRotate(engine::DeviceOrientation desired, engine::Ref<engine::GameObject> panel, std::string scene);

    std::shared_ptr<RouteObject> navigatedRoute_;
    engine::ListenerId locationListener_ = 0;
};
