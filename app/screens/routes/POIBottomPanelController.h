#pragma once

#include <memory>
#include <string>

#include "app/shared/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

class QuonContainer;
class RouteObject;
class Routepoi;
class TextController;

// The bottom panel of a running route: the tapped POI with its picture, teaser, audio and
// the open-camera button, which opens the POI's scene within 100 m of it (anywhere for the
// test account, or in test mode when nobody is logged in).
//
// The POI is held shared with the running route, so a POI list rebuilt meanwhile leaves the
// panel reading the route it was shown for.
class POIBottomPanelController : public engine::ComponentOf<POIBottomPanelController> {
public:
    static constexpr const char* SHOW = "Show";
    static constexpr const char* HIDE = "Hide";
    static constexpr float CAMERA_RANGE_METRES = 100.0f;

    std::shared_ptr<Routepoi> rp;
    engine::Ref<engine::Animator> _animator;
    bool initial = true;
    engine::Ref<engine::RawImage> poiImage;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::TextLabel> routePoiTitle;
    engine::Ref<engine::TextLabel> routePoiTeaser;
    engine::Ref<engine::TextLabel> detailTitle;
    engine::Ref<engine::TextLabel> detailBody;
    engine::Ref<TextController> m_DetailTextController;
    engine::Ref<engine::Button> routePoiButton;
    std::shared_ptr<Generics::Events::GameEvent> OnPush;
    std::shared_ptr<QuonContainer> container;
    // The running route; set when a route starts.
    std::shared_ptr<RouteObject> ro;

    // A route POI marker's tap with the POI's id as decimal text. Ignored without a running
    // route or for an id that is no number.
    void OnPoiToggle(const std::string& routePointId);
    void OnStopRoute();
    // The open-camera button's action for the POI shown.
    void openCamera(const std::shared_ptr<Routepoi>& poi);

private:
    bool shown() const;
    void populate();
    engine::Routine loadAudio(std::shared_ptr<Routepoi> poi, std::string file);
};
