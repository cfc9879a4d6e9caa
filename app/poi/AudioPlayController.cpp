/*
 * Plays, pauses, stops and seeks one audio clip and keeps a slider in step with it. A repeating
 * one-second timer moves the slider to the playback position, and the slider's change listener
 * moves the playback position while userDragging is set. OnBeginDrag() and OnEndDrag() bracket a
 * drag: the first stops the timer and pauses the clip, the second seeks, restarts the timer and
 * resumes a clip that was playing.
 */
#include "app/poi/AudioPlayController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"

void AudioPlayController::start() {
    _source = getComponent<engine::AudioSource>();
    if (!sliderControl) return;
    listened_ = sliderControl;
    const engine::Ref<AudioPlayController> self(this);
    valueListener_ = sliderControl->onValueChanged.addListener([self](float value) {
        // UpdateTime() moves the same slider, so without the userDragging test a timer tick could
        // seek the clip. While dragging, a value of 25 on a 60 second clip gives the fraction 0.25
        // and seeks to 15 seconds.
        if (self && self->userDragging) self->seek(value / SLIDER_MAX);
    });
}

void AudioPlayController::onDestroy() {
    // listened_ is the slider that got the listener in start(); sliderControl is public and may
    // point elsewhere by now.
    if (listened_) listened_->onValueChanged.removeListener(valueListener_);
}

float AudioPlayController::clipLength() const {
    if (!_source || !_source->clip) return 0.0f;
    const float length = _source->clip->length();
    return std::isfinite(length) && length > 0.0f ? length : 0.0f;
}

void AudioPlayController::seek(float fraction) {
    const float length = clipLength();
    if (length <= 0.0f) return;
    // Inside [0, length): the end itself would stop the clip at once.
    const float at = std::isfinite(fraction) ? fraction * length : 0.0f;
    _source->setTime(std::clamp(at, 0.0f, std::nextafter(length, 0.0f)));
}

void AudioPlayController::startUpdating() {
    // Cancelling first keeps a single timer running however often this is called.
    stopUpdating();
    updating_ = invokeRepeating([this] { UpdateTime(); }, 1.0f, 1.0f);
}

void AudioPlayController::stopUpdating() {
    if (updating_) cancelInvoke(updating_);
    updating_ = {};
}

void AudioPlayController::OnPlayPause() {
    if (!_source) return;
    if (_source->isPlaying()) {
        stopUpdating();
        _source->pause();
        return;
    }
    if (clipLength() <= 0.0f) return;
    // From where the slider left it: a paused clip goes on, a stopped one starts at 0.
    const float at = _source->time();
    _source->play();
    _source->setTime(at);
    startUpdating();
}

void AudioPlayController::UpdateTime() {
    if (!sliderControl) return;
    const float length = clipLength();
    sliderControl->setNormalizedValue(length > 0.0f && _source ? _source->time() / length : 0.0f);
}

void AudioPlayController::OnBeginDrag() {
    userDragging = true;
    stopUpdating();
    // Read before the pause below, which would make it false.
    wasPlaying = _source && _source->isPlaying();
    if (_source) _source->pause();
}

void AudioPlayController::OnEndDrag() {
    userDragging = false;
    if (sliderControl) seek(sliderControl->normalizedValue());
    startUpdating();
    if (wasPlaying && _source) _source->unPause();
}

void AudioPlayController::OnStop() {
    stopUpdating();
    if (_source) {
        _source->stop();
        _source->setTime(0.0f);
    }
    if (sliderControl) sliderControl->setValue(0.0f);
}

void AudioPlayController::OnPoiToggle(bool open) {
    if (!open) OnStop();
}

void AudioPlayController::OnClick() {
    engine::Log::info(fmt::format("{}", sliderControl ? sliderControl->normalizedValue() : 0.0f), this);
}
