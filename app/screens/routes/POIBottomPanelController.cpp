/*
 * Shows and hides the bottom panel for the tapped POI of the running route and opens that POI's
 * camera scene. A marker tap enters through OnPoiToggle, which picks the POI out of ro, keeps it
 * in rp and lets populate fill the widgets, start the audio load and rewire the camera button. rp
 * doubles as the memory of what is on show: a second tap compares against it to close the panel,
 * and loadAudio compares against it to drop a late clip. ro has to be set before a tap has any
 * effect.
 */
#include "app/screens/routes/POIBottomPanelController.h"

#include <charconv>

#include "app/route/records/Routepoi.h"
#include "app/route/records/RouteObject.h"
#include "app/screens/routes/PoiCamera.h"
#include "app/screens/settings/DebugEnabler.h"
#include "app/shared/GeoUtils.h"
#include "app/shared/PopupController.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/StringExtensions.h"
#include "app/shared/TextController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"
#include "engine/web/AudioClipDownloadHandler.h"
#include "engine/web/WebRequest.h"
#include "networkingcore/Extensions.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"

namespace {

// The whole text must be one decimal int: "12" gives 12, while "12a", an empty text or a number
// too large for int gives no value.
std::optional<int> parseId(const std::string& text) {
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return id;
}

// Disposes the request however the routine ends, also when the panel stops it mid-wait.
struct DisposeOnExit {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeOnExit() { request->dispose(); }
};

}  // namespace

// Asks the animator's layer 0 for its current state, so without an animator the panel counts as
// not shown.
bool POIBottomPanelController::shown() const {
    return _animator && _animator->getCurrentAnimatorStateInfo(0).isName(SHOW);
}

void POIBottomPanelController::OnPoiToggle(const std::string& routePointId) {
    const std::optional<int> id = parseId(routePointId);
    if (!ro || !id) {
        engine::Log::warning("POI toggle ignored: " + (ro ? "no POI id '" + routePointId + "'" : std::string("no running route")),
                             this);
        return;
    }
    // A repeated tap on the POI held in rp closes the panel if it is shown and otherwise does
    // nothing. Clearing rp lets the next tap on the same marker open it again.
    if (rp && rp->id == *id) {
        if (shown()) {
            rp = nullptr;
            if (_animator) _animator->setTrigger(HIDE);
        }
        return;
    }
    // Until the first populate the animator need not be in the Hide state yet, so initial lets the
    // first tap through. A panel already showing gets no trigger and just has its contents
    // swapped.
    if (_animator && (initial || _animator->getCurrentAnimatorStateInfo(0).isName(HIDE))) _animator->setTrigger(SHOW);
    for (Routepoi& poi : ro->routepois) {
        if (poi.id != *id) continue;
        // This shared pointer points at the list element but owns the whole route, so nothing is
        // copied and the POI lives as long as rp or a copy of it.
        rp = std::shared_ptr<Routepoi>(ro, &poi);
        populate();
        return;
    }
}

// Needs both ro and rp set, as OnPoiToggle ensures; they are used here without a check.
void POIBottomPanelController::populate() {
    initial = false;
    const std::string heading = std::to_string(rp->number) + ". " + rp->name;
    if (routePoiTitle) routePoiTitle->setText(heading);
    if (routePoiTeaser) routePoiTeaser->setText(StringExtensions::StripHtml(rp->info_text));
    ro->setSelectedPoi(rp.get());
    if (!rp->image.url.empty() && poiImage) {
        const std::string file = rp->image.getFileLocation().string();
        if (!file.empty()) RawImageExtensions::LoadImage(poiImage.get(), file, false, this);
    }
    if (audioSource) audioSource->gameObject()->setActive(rp->has_audio);
    if (routePoiButton) routePoiButton->gameObject()->setActive(rp->has_ar);
    if (detailTitle) detailTitle->setText(heading);
    if (m_DetailTextController) m_DetailTextController->SetText(rp->info_text, false, false);
    else if (detailBody) detailBody->setText(rp->info_text);
    if (rp->has_audio) {
        const std::optional<engine::Uri> url = engine::Uri::parse(rp->audio_url);
        const std::filesystem::path file =
            url ? RerivavOveda::NetworkingCore::Misc::Extensions::ToLocalFile(*url) : std::filesystem::path();
        if (!file.empty()) startRoutine(loadAudio(rp, file.string()));
    }
    if (routePoiButton) {
        const engine::Ref<POIBottomPanelController> self(this);
        const std::shared_ptr<Routepoi> poi = rp;
        // The same button serves one POI after another. Without the removal, one tap would also
        // open the camera for the POIs shown before.
        routePoiButton->onClick.removeAllListeners();
        routePoiButton->onClick.addListener([self, poi] {
            if (self) self->openCamera(poi);
        });
    }
}

// Both parameters are taken by value because the routine continues after its caller has returned,
// when references to the caller's objects could dangle.
engine::Routine POIBottomPanelController::loadAudio(std::shared_ptr<Routepoi> poi, std::string file) {
    auto request = engine::WebRequest::get(file);
    request->setDownloadHandler(std::make_unique<engine::AudioClipDownloadHandler>());
    DisposeOnExit disposer{request};
    request->send();
    co_await *request;
    if (request->result() != engine::WebRequestResult::Success) co_return;
    // A clip that comes after another POI was tapped belongs to no POI on show.
    if (rp != poi || !audioSource) co_return;
    audioSource->clip = request->downloadHandlerAs<engine::AudioClipDownloadHandler>()->audioClip();
}

void POIBottomPanelController::openCamera(const std::shared_ptr<Routepoi>& poi) {
    if (!poi) return;
    const platform::GeoCoordinate here = platform::LocationProviders::defaultProvider().currentLocation().latitudeLongitude;
    const float d = GeoUtils::distanceInMeters(here.x, here.y, poi->latitude, poi->longitude);
    const bool nobody = !container || !container->u || container->u->userid == 0;
    // The limit is strict: 99.9 metres is in range, exactly 100 is not. Test mode alone does not
    // lift it for a logged-in user, since nobody must hold too.
    const bool allowed =
        d < CAMERA_RANGE_METRES || PoiCamera::isTestAccount(container.get()) || (nobody && DebugEnabler::IsEnabled());
    if (!allowed) {
        PopupController::populateDismiss(PopupType::MessageDismissable, platform::Localization::translate("poi_not_in_range"),
                                         "OK", nullptr);
        return;
    }
    // The selection is set before the event is raised, so a listener that opens the scene already
    // finds this POI selected.
    if (ro) ro->setSelectedPoi(poi.get());
    if (OnPush) OnPush->RaiseWithString(PoiCamera::sceneFor(*poi));
}

void POIBottomPanelController::OnStopRoute() {
    if (!shown()) return;
    rp = nullptr;
    if (_animator) _animator->setTrigger(HIDE);
}
