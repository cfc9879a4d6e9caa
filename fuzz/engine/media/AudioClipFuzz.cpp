// The audio decoder: any bytes give a clip with channels, a rate and samples, or an
// error; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/media/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto clip = engine::AudioClip::decode(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!clip) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (clip->channels() < 1 || clip->frequency() < 1 || clip->samples() < 1) std::abort();
    if (clip->data().size() % static_cast<std::size_t>(clip->channels()) != 0) std::abort();
    return 0;
}
