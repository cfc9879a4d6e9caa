/*
 * Runs a play position along the clip's length. The methods that start, pause and stop it keep
 * playing_ and paused_ from both being true, and update() moves time_ only while playing_ is set.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void AudioSource::play() {
    time_ = 0.0f;
    paused_ = false;
    playing_ = clip && clip->length() > 0.0f;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
}

void AudioSource::setTime(float seconds) {
    const float length = clip ? clip->length() : 0.0f;
    // NaN would pass through clamp unchanged, so non-finite values become 0 first.
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length) : 0.0f;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
    if (!playing_) return;
    // The clip is a public field and can be swapped or cleared during playback, so its length is
    // read anew each frame.
    const float length = clip ? clip->length() : 0.0f;
    if (length <= 0.0f) {
        stop();
        return;
    }
    time_ += engine().time().unscaledDeltaTime;
    if (time_ < length) return;
    if (loop) {
        // Keeps the overshoot: 2.3 in a clip of 2.0 seconds continues at 0.3.
        time_ = std::fmod(time_, length);
    } else {
        stop();
    }
}

}  // namespace engine
