#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Decoded sound: interleaved float samples in [-1, 1] with their channel count and rate.
// Clips are decoded from encoded bytes in memory (WAV, MP3 and the other formats
// libsndfile reads); the bytes are outside input, so anything that does not decode, has no
// channels or rate, or would decode beyond MAX_SAMPLES is an error, never a crash.
class AudioClip : public Object {
public:
    // About 11 minutes of 48 kHz stereo; a longer tour clip is cut into parts server-side.
    static constexpr std::size_t MAX_SAMPLES = std::size_t{64} << 20;

    AudioClip() = default;
    AudioClip(int channels, int frequency, std::vector<float> interleaved);

    // Nothing when the bytes do not decode, with the reason in *error when given.
    static std::shared_ptr<AudioClip> decode(std::string_view encoded, std::string* error = nullptr);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)) : 0; }
    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f; }
    const std::vector<float>& data() const { return data_; }

private:
    int channels_ = 0;
    int frequency_ = 0;
    std::vector<float> data_;
};

}  // namespace engine
