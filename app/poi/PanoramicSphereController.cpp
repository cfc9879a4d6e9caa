/*
 * Runs a panorama scene that ends with a touch: picture, audio and final video load side by side,
 * and the touch leads out, through the video when there is one. panoramaStart() sets up the
 * surfaces, resolves the selected POI and starts the loads; update() turns the touch into
 * poiFound(). videoState_ links the player's callbacks with that touch: whichever of touch and
 * prepared video comes last starts playVideo(), while a failed or absent video leads to finish().
 * finish() drops the picture and raises onPop.
 */
#include "app/poi/PanoramicSphereController.h"

#include <utility>

#include "app/route/records/RecordFiles.h"
#include "app/screens/routes/PoiCamera.h"
#include "app/shared/RequestLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Screen.h"
#include "engine/web/AudioClipDownloadHandler.h"
#include "engine/web/TextureDownloadHandler.h"
#include "engine/web/WebRequest.h"

namespace {

// Disposes the request however the routine ends, also when its host stops it mid-wait.
struct DisposeOnExit {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeOnExit() { request->dispose(); }
};

}  // namespace

void PanoramicSphereController::onEnable() { hasFinished = false; }

void PanoramicSphereController::start() { startRoutine(panoramaStart()); }

void PanoramicSphereController::onDestroy() {
    // The player may outlive this component, so the three listeners are taken off the same player
    // they were added to.
    if (listened_) {
        listened_->prepareCompleted.removeListener(prepared_);
        listened_->errorReceived.removeListener(failed_);
        listened_->loopPointReached.removeListener(ended_);
    }
}

engine::Routine PanoramicSphereController::panoramaStart() {
    engine::Engine& running = engine();
    // The final video's target: the screen turned on its side, as the video is landscape.
    const engine::Screen& screen = engine::Screen::of(running);
    // The sides are swapped: a 1080 by 1920 screen gives a target 1920 wide and 1080 high.
    rt = std::make_shared<engine::RenderTexture>(screen.height(), screen.width(), 24);
    if (videoCanvas) {
        if (auto* picture = videoCanvas->getComponent<engine::RawImage>()) picture->setTexture(rt);
        // The canvas's parent stays hidden until playVideo() shows it, so the empty target does
        // not cover the panorama.
        if (engine::Transform* parent = videoCanvas->transform().parent()) parent->gameObject().setActive(false);
    }
    if (cameraPlaneVideoPlayer) {
        cameraPlaneVideoPlayer->setTargetTexture(rt);
        cameraPlaneVideoPlayer->setEnabled(false);
        // The listeners go on before prepare() is called further down, so an early result is not
        // missed.
        listenToPlayer();
    }

    if (debugPanel) debugPanel->setActive(PoiCamera::isTestAccount(container.get()));

    audioSource = getComponent<engine::AudioSource>();
    if (auto* renderer = getComponent<engine::Renderer>()) {
        renderer->material();  // the sphere's own copy, so the picture stays on this sphere
        mat = renderer->sharedMaterial();
    }
    route_ = container ? container->GetSelectedRoute() : nullptr;
    poi = route_ ? route_->getSelectedPoi() : nullptr;
    if (!poi) {
        engine::Log::warning(std::string(LOG_TAG) + (route_ ? "No POI is selected" : "No route is selected") +
                                 "; a touch leaves the scene",
                             this);
        co_return;
    }
    // The id outlasts the pointer: currentPoi() uses it to find the POI again after the list has
    // been rebuilt.
    poiId_ = poi->id;

    const std::filesystem::path video = poi->getVideoLocation();
    if (!video.empty() && cameraPlaneVideoPlayer) {
        cameraPlaneVideoPlayer->setEnabled(true);
        // The absolute path: the player reads it as a file, escapes and all.
        cameraPlaneVideoPlayer->setUrl(video.string());
        // Set before prepare(), because the player's callbacks ignore a result that arrives in
        // another state.
        videoState_ = VideoState::Preparing;
        cameraPlaneVideoPlayer->prepare();
    }
    // A routine of its own, so the picture does not wait for the audio.
    if (!poi->visualAsset.audio_url.empty()) startRoutine(audioRoutine(poi->visualAsset.audio_url));
    if (poi->visualAsset.textures.empty()) {
        engine::Log::error(std::string(LOG_TAG) + "The POI's visual asset has no texture; the sphere stays without picture",
                           this);
        co_return;
    }
    co_await pictureRoutine(poi->visualAsset.textures.front().url);
}

engine::Routine PanoramicSphereController::audioRoutine(std::string url) {
    const std::filesystem::path file = RecordFiles::localFile(url);
    if (file.empty()) {
        engine::Log::error("No local file for " + RequestLog::masked(url), this);
        co_return;
    }
    auto request = engine::WebRequest::get(file.string());
    request->setDownloadHandler(std::make_unique<engine::AudioClipDownloadHandler>());
    DisposeOnExit disposer{request};
    request->send();
    co_await *request;
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::error(request->error() + " " + RequestLog::masked(url), this);
        co_return;
    }
    // Looked at again, because the source may have gone during the wait.
    if (!audioSource) co_return;
    audioSource->clip = request->downloadHandlerAs<engine::AudioClipDownloadHandler>()->audioClip();
    // A clip that arrives once the final video has begun would play over it.
    if (videoState_ == VideoState::Playing || videoState_ == VideoState::Ended) co_return;
    audioSource->play();
}

engine::Routine PanoramicSphereController::pictureRoutine(std::string url) {
    const std::filesystem::path file = RecordFiles::localFile(url);
    if (file.empty()) {
        engine::Log::error("No local file: " + RequestLog::masked(url), this);
        co_return;
    }
    auto request = engine::WebRequest::get(file.string());
    request->setDownloadHandler(std::make_unique<engine::TextureDownloadHandler>());
    DisposeOnExit disposer{request};
    request->send();
    co_await *request;
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::error(request->error() + ": " + RequestLog::masked(url), this);
        co_return;
    }
    t = request->downloadHandlerAs<engine::TextureDownloadHandler>()->texture();
    if (mat) mat->setTexture(engine::Material::MAIN_TEXTURE, t);
}

// Acts on one touch per enabling: hasFinished is set before poiFound() and cleared in onEnable().
// The editor reads the mouse button, a device the touches that began in this frame.
void PanoramicSphereController::update() {
    if (hasFinished) return;
    engine::Input& input = engine::Input::of(engine());
    bool touched = false;
    if (engine().application().isEditor()) {
        touched = input.getMouseButton(0);
    } else {
        for (const engine::Touch& touch : input.touches()) {
            if (touch.phase == engine::TouchPhase::Began) touched = true;
        }
    }
    if (!touched) return;
    hasFinished = true;
    poiFound();
}

// Searches the route's list for poiId_ and refreshes poi on the way. When the id is no longer
// there poi becomes null, and later calls then return null at once.
Routepoi* PanoramicSphereController::currentPoi() {
    if (!route_ || !poi) return nullptr;
    for (Routepoi& candidate : route_->routepois) {
        if (candidate.id == poiId_) return poi = &candidate;
    }
    return poi = nullptr;
}

void PanoramicSphereController::poiFound() {
    Routepoi* found = currentPoi();
    if (!found) {
        finish();
        return;
    }
    // Marked before the video is considered, so the find counts even when the video fails or the
    // scene is closed during it.
    if (!found->wasFound) found->SetFound(true);
    switch (videoState_) {
        case VideoState::None:
        case VideoState::Failed:
            finish();
            break;
        case VideoState::Prepared:
            playVideo();
            break;
        case VideoState::Preparing:
            // The touch came before the video was ready; the prepareCompleted or errorReceived
            // listener picks the request up, to play or to leave.
            playWhenPrepared_ = true;
            break;
        case VideoState::Playing:
        case VideoState::Ended:
            break;
    }
}

void PanoramicSphereController::listenToPlayer() {
    engine::VideoPlayer* player = cameraPlaneVideoPlayer.get();
    // A second call for the same player would add the listeners again and overwrite the ids that
    // onDestroy() needs to remove the first ones.
    if (listened_.get() == player) return;
    listened_ = player;
    const engine::Ref<PanoramicSphereController> self(this);
    prepared_ = player->prepareCompleted.addListener([self](engine::VideoPlayer*) {
        if (!self || self->videoState_ != VideoState::Preparing) return;
        self->videoState_ = VideoState::Prepared;
        if (self->playWhenPrepared_) self->playVideo();
    });
    failed_ = player->errorReceived.addListener([self](engine::VideoPlayer*, const std::string& message) {
        if (!self || self->videoState_ != VideoState::Preparing) return;
        self->videoState_ = VideoState::Failed;
        engine::Log::error(std::string(LOG_TAG) + "The final video cannot be played: " + message, self.get());
        // Waiting for a video that never comes would keep the visitor in the scene.
        if (self->playWhenPrepared_) self->finish();
    });
    ended_ = player->loopPointReached.addListener([self](engine::VideoPlayer*) {
        if (!self || self->videoState_ != VideoState::Playing) return;
        self->videoState_ = VideoState::Ended;
        self->finish();
    });
}

void PanoramicSphereController::playVideo() {
    playWhenPrepared_ = false;
    if (!cameraPlaneVideoPlayer) {
        finish();
        return;
    }
    // Stops audio that is already playing; a clip that arrives later is held back by the state set
    // on the next line.
    if (audioSource && audioSource->isPlaying()) audioSource->stop();
    videoState_ = VideoState::Playing;
    cameraPlaneVideoPlayer->play();
    if (videoCanvas) {
        if (engine::Transform* parent = videoCanvas->transform().parent()) parent->gameObject().setActive(true);
    }
}

void PanoramicSphereController::finish() {
    if (t) {
        // Cleared just when the material still shows this picture, so a texture set by other code
        // stays.
        if (mat && mat->mainTexture() == t) mat->setTexture(engine::Material::MAIN_TEXTURE, nullptr);
        t.reset();
    }
    if (cameraPlaneVideoPlayer) cameraPlaneVideoPlayer->setEnabled(false);
    ++finishes_;
    if (onPop) onPop->Raise();
}
