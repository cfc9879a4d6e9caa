#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioSource.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Material.h"

// Sits on the inside-out sphere of the panorama scene: shows the selected POI's 360
// picture on the sphere, plays its audio, and on the first touch marks the POI found,
// plays its final video full screen when it has one, and leaves the scene.
//
// Media are read from the local files of their URLs only, by absolute path.
class PanoramicSphereController : public engine::ComponentOf<PanoramicSphereController> {
public:
    static constexpr const char* LOG_TAG = "[PanoramicSphereController] ";

    enum class VideoState { None, Preparing, Prepared, Failed, Playing, Ended };

    bool hasFinished = false;
    std::shared_ptr<QuonContainer> container;
    std::shared_ptr<engine::Material> mat;
    engine::Ref<engine::AudioSource> audioSource;
    Routepoi* poi = nullptr;
    std::shared_ptr<engine::Texture> t;
    std::shared_ptr<Generics::Events::GameEvent> onPop;
    engine::Ref<engine::GameObject> videoCanvas;
    std::shared_ptr<engine::RenderTexture> rt;
    engine::Ref<engine::VideoPlayer> cameraPlaneVideoPlayer;
    engine::Ref<engine::GameObject> debugPanel;

    VideoState videoState() const { return videoState_; }
    // Times the scene was left (onPop raised).
    int finishCount() const { return finishes_; }

protected:
    void onEnable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Routine panoramaStart();
    engine::Routine audioRoutine(std::string url);
    engine::Routine pictureRoutine(std::string url);
    void poiFound();
    void playVideo();
    void finish();
    void listenToPlayer();
    // The POI the scene opened with, found again by id so a rebuilt POI list never leaves
    // a dangling one.
    Routepoi* currentPoi();

    std::shared_ptr<RouteObject> route_;
    int poiId_ = 0;
    VideoState videoState_ = VideoState::None;
    bool playWhenPrepared_ = false;
    int finishes_ = 0;
    engine::Ref<engine::VideoPlayer> listened_;
    engine::ListenerId prepared_ = 0;
    engine::ListenerId failed_ = 0;
    engine::ListenerId ended_ = 0;
};
