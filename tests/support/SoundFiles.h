#pragma once

#include <string>

namespace testsupport {

// Encoded sound made with libsndfile, for tests that decode clips: a sine tone of the
// given length as WAV (16-bit PCM) or MP3 (MPEG layer III).
class SoundFiles {
public:
    static std::string wav(double seconds, int channels = 1, int rate = 22050);
    static std::string mp3(double seconds, int channels = 1, int rate = 22050);
};

}  // namespace testsupport
