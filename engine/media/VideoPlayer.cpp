/*
 * Drives playback with flags that update() acts on. prepare() only notes the current frame; a
 * later update() runs finishPrepare(), which probes the file and raises prepareCompleted or
 * errorReceived. From then on advance() moves time_ and raises loopPointReached at the end.
 * Handlers may call back into the player, so state is settled before each event.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Uri.h"
#include "engine/media/VideoProbe.h"

namespace engine {

namespace {

// The local path a URL names: a plain path as it is, a file URL decoded; nothing for
// other schemes, which this player does not fetch.
std::optional<std::string> localPath(const std::string& url) {
    // Searching backwards from position 0 can match only at the start of the text.
    if (url.rfind("file:", 0) == 0) {
        auto uri = Uri::parse(url);
        if (!uri || !uri->isFile()) return std::nullopt;
        return Uri::unescape(uri->absolutePath());
    }
    if (url.find("://") != std::string::npos) return std::nullopt;
    return url;
}

}  // namespace

void VideoPlayer::setUrl(std::string url) {
    // Setting the same URL again keeps the preparation and the play position.
    if (url == url_) return;
    stop();
    url_ = std::move(url);
}

void VideoPlayer::awake() {
    if (playOnAwake_ && !url_.empty()) play();
}

void VideoPlayer::prepare() {
    // A repeated call leaves prepareFrame_ alone, so it does not put off the answer.
    if (prepared_ || preparing_) return;
    preparing_ = true;
    prepareFrame_ = engine().time().frameCount;
}

void VideoPlayer::play() {
    paused_ = false;
    if (prepared_) {
        playing_ = true;
        return;
    }
    playWhenPrepared_ = true;
    prepare();
}

void VideoPlayer::pause() {
    // Pausing during preparation cancels the pending start but lets the preparation finish; a
    // later play() then starts at once.
    if (playing_ || playWhenPrepared_) paused_ = true;
    playing_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::stop() {
    preparing_ = false;
    prepared_ = false;
    playWhenPrepared_ = false;
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    length_ = 0.0;
    width_ = 0;
    height_ = 0;
}

void VideoPlayer::setTime(double seconds) {
    // clamp would let NaN through, while an infinite value ends up at 0 or length_.
    if (!prepared_ || std::isnan(seconds)) return;
    time_ = std::clamp(seconds, 0.0, length_);
}

void VideoPlayer::update() {
    // A player that was already playing at the start of the frame moves on by the
    // frame's time; one that starts now begins at its current time.
    const bool wasPlaying = playing_;
    // The strict comparison puts the answer at least one frame after prepare(), so handlers
    // attached later in the same frame still hear it.
    if (preparing_ && engine().time().frameCount > prepareFrame_) finishPrepare();
    if (wasPlaying && playing_) advance(engine().time().deltaTime);
}

void VideoPlayer::finishPrepare() {
    preparing_ = false;
    std::string error;
    std::optional<VideoProbe> probe;
    if (auto path = localPath(url_)) {
        if (path->empty()) {
            error = "no video URL";
        } else {
            probe = VideoProbe::read(*path, &error);
        }
    } else {
        error = "not a local video file: " + url_;
    }
    if (!probe) {
        // Both preparing_ and prepared_ are false here, so another prepare() or play() tries the
        // file again.
        playWhenPrepared_ = false;
        const std::string message = error;
        errorReceived.invoke(this, message);
        return;
    }
    prepared_ = true;
    length_ = probe->length;
    width_ = probe->width;
    height_ = probe->height;
    time_ = 0.0;
    prepareCompleted.invoke(this);
    // The flags are read after the event because a handler may have called pause() or stop().
    if (playWhenPrepared_ && prepared_) {
        playWhenPrepared_ = false;
        playing_ = true;
    }
}

void VideoPlayer::advance(double seconds) {
    time_ += seconds;
    if (time_ < length_) return;
    if (looping_) {
        // With length 10, a time of 10.2 wraps to 0.2. A zero length is kept away from fmod, which
        // would give NaN.
        time_ = length_ > 0.0 ? std::fmod(time_, length_) : 0.0;
    } else {
        time_ = length_;
        playing_ = false;
    }
    loopPointReached.invoke(this);
}

}  // namespace engine
