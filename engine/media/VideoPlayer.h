#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/media/RenderTexture.h"

namespace engine {

class Material;

// Plays a local video file (a path or a "file://" URL) into a render texture or onto a
// material. There is no display here, so nothing is decoded: preparing reads the file's
// length and picture size from its container, answering on a later frame, and playing
// moves the time on with the engine's scaled frame time. A missing file, or one without a
// readable video stream, is reported through errorReceived and leaves the player
// unprepared. Play before preparing prepares first and starts once prepared.
class VideoPlayer : public ComponentOf<VideoPlayer> {
public:
    enum class RenderMode { RenderTexture, MaterialOverride, APIOnly };

    const std::string& url() const { return url_; }
    // A new URL drops what was prepared and stops the player.
    void setUrl(std::string url);
    bool isLooping() const { return looping_; }
    void setLooping(bool looping) { looping_ = looping; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode) { renderMode_ = mode; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> target) { targetTexture_ = std::move(target); }
    const std::shared_ptr<Material>& targetMaterial() const { return targetMaterial_; }
    void setTargetMaterial(std::shared_ptr<Material> target) { targetMaterial_ = std::move(target); }

    void prepare();
    void play();
    void pause();
    // Back to the start, not playing; what was prepared is dropped.
    void stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return prepared_ && !playing_ && paused_; }
    // Seconds from the start; set within 0..length (only once prepared).
    double time() const { return time_; }
    void setTime(double seconds);
    double length() const { return length_; }  // 0 until prepared
    int width() const { return width_; }        // picture size; 0 until prepared
    int height() const { return height_; }

    // The fields content packages and object templates set, by their JSON keys.
    template <class V>
    void Fields(V& v) {
        v("url", url_);
        v("isLooping", looping_);
        v("playOnAwake", playOnAwake_);
    }

    Event<VideoPlayer*> prepareCompleted;
    // Raised when playback reaches the end: a looping player starts over, any other stops.
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*, const std::string&> errorReceived;

protected:
    void awake() override;
    void update() override;

private:
    void finishPrepare();
    void advance(double seconds);

    std::string url_;
    bool looping_ = false;
    bool playOnAwake_ = true;
    RenderMode renderMode_ = RenderMode::RenderTexture;
    std::shared_ptr<RenderTexture> targetTexture_;
    std::shared_ptr<Material> targetMaterial_;

    bool preparing_ = false;
    std::uint64_t prepareFrame_ = 0;
    bool prepared_ = false;
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    double length_ = 0.0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
