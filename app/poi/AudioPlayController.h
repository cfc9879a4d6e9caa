#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TimerScheduler.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Slider.h"

// The play/pause/stop control of a POI's audio with a position slider (0 to 100) that
// follows playback every second and seeks while the user drags it.
//
// Without a clip, or with a clip of no length, the slider stays at 0 and play does
// nothing; positions are kept inside the clip.
class AudioPlayController : public engine::ComponentOf<AudioPlayController> {
public:
    static constexpr float SLIDER_MAX = 100.0f;

    engine::Ref<engine::AudioSource> _source;
    engine::Ref<engine::Slider> sliderControl;
    bool userDragging = false;
    bool wasPlaying = false;

    void OnPlayPause();
    void OnStop();
    void OnBeginDrag();
    void OnEndDrag();
    void OnPoiToggle(bool open);
    void OnClick();
    void UpdateTime();

    bool isUpdating() const { return static_cast<bool>(updating_); }

protected:
    void start() override;
    void onDestroy() override;

private:
    // The clip's length in seconds; 0 without a playable clip.
    float clipLength() const;
    void seek(float fraction);
    void startUpdating();
    void stopUpdating();

    engine::TimerHandle updating_{};
    engine::Ref<engine::Slider> listened_;
    engine::ListenerId valueListener_ = 0;
};
