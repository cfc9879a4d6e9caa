#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace engine {

// Plays a clip. There is no sound device: playing means the play position runs with the
// frame's unscaled time (sound does not slow down with the game clock), up to the clip's
// length, where it stops or, looping, starts over. Disabling the component stops it.
class AudioSource : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;

    // From the start; nothing without a clip.
    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_; }

    // Seconds into the clip.
    float time() const { return time_; }
    void setTime(float seconds);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
};

}  // namespace engine
